// A movie's path and its frame pipeline in process: the sets met exactly at
// their frames and left and reached at rest, a zoom by one factor a frame
// about a point that holds still, and frames handed on in order, no more
// than so many ahead, with a stop that ends the run.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include "movie_path.h"
#include "movie_pipeline.h"

namespace quorimax::render {
namespace {

JuliaParams set_at(double re, double im) { return JuliaParams{2, Complex(re, im), Complex(0, 0), Complex(0, 0)}; }

TEST(MoviePath, MeetsEverySetAtItsFrameAndEasesAtTheEnds) {
  MoviePath path{{set_at(0, 0), set_at(1, 0), set_at(1, 1)}, PosterView{0, 0, 2}, std::nullopt, 41};
  // Smoothstep of the time: the middle set at the middle frame.
  EXPECT_EQ(frame_at(path, 0).map.c, Complex(0, 0));
  EXPECT_EQ(frame_at(path, 20).map.c, Complex(1, 0));
  EXPECT_EQ(frame_at(path, 40).map.c, Complex(1, 1));
  // At rest at the ends: the first and last steps are far shorter than
  // those in the middle, and the steps change smoothly through the set.
  const auto step = [&](int i) {
    const Complex a = frame_at(path, i).map.c, b = frame_at(path, i + 1).map.c;
    return std::hypot(b.re - a.re, b.im - a.im);
  };
  EXPECT_LT(step(0), step(10) / 20);
  EXPECT_LT(step(39), step(30) / 20);
  EXPECT_NEAR(step(19), step(20), step(20) * 0.05);
}

TEST(MoviePath, AStillPathKeepsItsParametersExactly) {
  const JuliaParams odd{3, Complex(0.1, 0.7), Complex(-0.3, 1.0 / 3), Complex(0.2, -0.9)};
  MoviePath path{{odd, odd}, PosterView{0, 0, 2}, std::nullopt, 7};
  for (int i = 0; i < 7; ++i) {
    const JuliaParams p = frame_at(path, i).map;
    EXPECT_TRUE(p.c == odd.c && p.k == odd.k && p.q == odd.q) << i;
  }
}

TEST(MoviePath, AZoomScalesEachFrameByOneFactorAboutAPointThatHoldsStill) {
  const PosterView from{0.0, 0.0, 2.0}, to{-0.7, 0.3, 0.002};
  MoviePath path{{set_at(0, 0)}, from, to, 31};
  const double factor = std::pow(to.halfwidth / from.halfwidth, 1.0 / 30);
  // The point shown at the same place in the first view and the last.
  const double r = to.halfwidth / from.halfwidth;
  const double px = (to.cx - from.cx * r) / (1 - r), py = (to.cy - from.cy * r) / (1 - r);
  for (int i = 0; i < 31; ++i) {
    const PosterView v = frame_at(path, i).view;
    if (i > 0) {
      EXPECT_NEAR(v.halfwidth / frame_at(path, i - 1).view.halfwidth, factor, 1e-12);
    }
    // Where that point sits, in half widths from the centre.
    EXPECT_NEAR((px - v.cx) / v.halfwidth, (px - from.cx) / from.halfwidth, 1e-9) << i;
    EXPECT_NEAR((py - v.cy) / v.halfwidth, (py - from.cy) / from.halfwidth, 1e-9) << i;
  }
  EXPECT_EQ(frame_at(path, 30).view.cx, to.cx);
  EXPECT_EQ(frame_at(path, 30).view.halfwidth, to.halfwidth);
}

TEST(FramePipeline, HandsFramesOnInOrderNoMoreThanAheadDrawn) {
  constexpr int kFrames = 200, kAhead = 6;
  std::atomic<int> handed{0};
  std::atomic<int> most_ahead{0};
  std::vector<int> order;
  std::atomic<bool> stop{false};
  const auto draw = [&](int frame, IndexedPicture& picture) {
    int ahead = frame - handed.load();
    int seen = most_ahead.load();
    while (ahead > seen && !most_ahead.compare_exchange_weak(seen, ahead)) {
    }
    picture.width = frame;  // which frame the picture is
    return true;
  };
  const auto hand_on = [&](int frame, IndexedPicture& picture) {
    EXPECT_EQ(picture.width, frame);
    order.push_back(frame);
    handed = frame + 1;
    return true;
  };
  EXPECT_TRUE(run_frames(FramePlan{kFrames, 4, kAhead}, draw, hand_on, stop));
  ASSERT_EQ(order.size(), static_cast<std::size_t>(kFrames));
  for (int i = 0; i < kFrames; ++i) EXPECT_EQ(order[i], i);
  EXPECT_LT(most_ahead.load(), kAhead);
}

TEST(FramePipeline, AFailedFrameOrEncoderStopsTheRun) {
  for (const bool encoder_fails : {false, true}) {
    std::atomic<bool> stop{false};
    int handed = 0;
    const auto draw = [&](int frame, IndexedPicture&) { return encoder_fails || frame != 10; };
    const auto hand_on = [&](int frame, IndexedPicture&) {
      ++handed;
      return !encoder_fails || frame != 10;
    };
    EXPECT_FALSE(run_frames(FramePlan{1000, 3, 6}, draw, hand_on, stop));
    EXPECT_TRUE(stop.load());
    EXPECT_LE(handed, 11);
  }
}

}  // namespace
}  // namespace quorimax::render
