// A movie's frames show the set itself, not the noise of its flocks: two
// frames a tiny step of c apart differ in few pixels where posters of the
// same two sets, even from one seed, differ in many; the frames are the
// same on any number of threads; and a frame lights what the poster of its
// set lights.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "render_run.h"

namespace {

using pc::testsupport::read_file;
using rendertest::Picture;
using rendertest::read_picture;
using rendertest::render;
using rendertest::TempDir;

std::string jul(int degree, double cre, double cim, double kre = 0, double qre = 0) {
  char text[160];
  std::snprintf(text, sizeof text, "%d\n%.17g %.17g\n%.17g 0\n%.17g 0\n", degree, cre, cim, kre, qre);
  return text;
}

struct Changes {
  double colour;  // share of the pixels lit in either whose colour differs
  double lit;     // share of the pixels lit in either lit in one only
};

Changes changes(const Picture& a, const Picture& b) {
  EXPECT_EQ(a.values.size(), b.values.size());
  long either = 0, colour = 0, lit = 0;
  for (std::size_t i = 0; i < a.values.size() && i < b.values.size(); ++i) {
    const bool la = a.values[i] != 0, lb = b.values[i] != 0;
    either += la || lb;
    colour += a.values[i] != b.values[i];
    lit += la != lb;
  }
  EXPECT_GT(either, 500);
  return Changes{static_cast<double>(colour) / std::max(1L, either), static_cast<double>(lit) / std::max(1L, either)};
}

// Share of a's lit pixels that are lit in b too.
double shared(const Picture& a, const Picture& b) {
  long lit = 0, both = 0;
  for (std::size_t i = 0; i < a.values.size() && i < b.values.size(); ++i) {
    lit += a.values[i] != 0;
    both += a.values[i] != 0 && b.values[i] != 0;
  }
  return static_cast<double>(both) / std::max(1L, lit);
}

const std::vector<std::string> kLook{"--size", "320x240", "--point-size", "1", "--force"};

std::vector<std::string> with_look(std::vector<std::string> args) {
  args.insert(args.end(), kLook.begin(), kLook.end());
  return args;
}

struct Step {
  const char* name;
  std::string from, to;  // c a step apart
};

TEST(MovieCoherence, ATinyStepChangesFewPixelsWherePostersOfOneSeedChangeMany) {
  // One of each degree: each solves its roots its own way, and a root taken
  // on the other side of a branch cut is where frames came apart.
  const double step = 1e-5;
  const Step steps[] = {
      {"rabbit, degree 2", jul(2, -0.123, 0.745), jul(2, -0.123 + step, 0.745)},
      {"lace, degree 3", jul(3, -0.5, 0.5, 0.3), jul(3, -0.5 + step, 0.5, 0.3)},
      {"crown, degree 4", jul(4, -0.6, 0, 0.3, 0.8), jul(4, -0.6 + step, 0, 0.3, 0.8)},
  };
  for (const Step& set : steps) {
    SCOPED_TRACE(set.name);
    TempDir dir("movie_coherence");
    dir.write("a.JUL", set.from);
    dir.write("b.JUL", set.to);
    // A path of two frames is the two sets themselves.
    for (const char* threads : {"1", "6"}) {
      const auto run = render(dir.path, with_look({"a.JUL", "--to", "b.JUL", "--frames", "2", "--threads", threads,
                                                   "--frames-dir", std::string("t") + threads}));
      ASSERT_EQ(run.status, 0) << run.output;
    }
    for (const char* frame : {"frame-00001.png", "frame-00002.png"})
      EXPECT_EQ(read_file(dir.path / "t1" / frame), read_file(dir.path / "t6" / frame)) << frame;
    for (const char* name : {"a", "b"}) {
      const auto run = render(dir.path, with_look({std::string(name) + ".JUL", "-o", std::string(name) + ".png"}));
      ASSERT_EQ(run.status, 0) << run.output;
    }
    const Picture a = read_picture(dir.path / "t1" / "frame-00001.png");
    const Picture b = read_picture(dir.path / "t1" / "frame-00002.png");
    const Changes frames = changes(a, b);
    const Changes posters = changes(read_picture(dir.path / "a.png"), read_picture(dir.path / "b.png"));
    std::printf("%s: frames change %.1f %% (%.1f %% on or off), posters of one seed %.1f %% (%.1f %%)\n", set.name,
                100 * frames.colour, 100 * frames.lit, 100 * posters.colour, 100 * posters.lit);
    EXPECT_LT(frames.colour, 0.03);
    EXPECT_LT(frames.lit, 0.01);
    EXPECT_GT(posters.colour, 0.08);
  }
}

struct Agreement {
  const char* name;
  std::string file;
  std::vector<std::string> view;  // none: the set's own
  bool whole;  // the poster finds the whole set, so the frame lights no more than it
};

TEST(MovieCoherence, AFrameLightsWhatThePosterOfItsSetLights) {
  // Sets whose posters find the whole set: where flocks miss thin parts the
  // frame, which does not, lights more. In a view zoomed far in the flocks
  // light less than the whole set, so there the frame is only asked to light
  // what they do: a frame that left out the branches about the view's edges
  // would not.
  const Agreement sets[] = {
      {"c -1", jul(2, -1, 0), {}, true},
      {"rabbit", jul(2, -0.123, 0.745), {}, true},
      {"c -0.5 k -0.2", jul(3, -0.5, 0, -0.2), {}, true},
      {"c -0.2 k -0.3 q -0.7", jul(4, -0.2, 0, -0.3, -0.7), {}, true},
      {"rabbit zoomed 10 times", jul(2, -0.123, 0.745), {"--view", "-0.2765,0.48,0.25"}, false},
      {"rabbit zoomed 100 times", jul(2, -0.123, 0.745), {"--view", "-0.2765,0.48,0.025"}, false},
  };
  for (const Agreement& set : sets) {
    SCOPED_TRACE(set.name);
    TempDir dir("movie_agreement");
    dir.write("set.JUL", set.file);
    std::vector<std::string> movie_args{"set.JUL", "--to", "set.JUL", "--frames", "1", "--frames-dir", "f"};
    std::vector<std::string> poster_args{"set.JUL", "-o", "poster.png"};
    movie_args.insert(movie_args.end(), set.view.begin(), set.view.end());
    poster_args.insert(poster_args.end(), set.view.begin(), set.view.end());
    const auto movie = render(dir.path, with_look(movie_args));
    ASSERT_EQ(movie.status, 0) << movie.output;
    const auto poster = render(dir.path, with_look(poster_args));
    ASSERT_EQ(poster.status, 0) << poster.output;
    const Picture frame = read_picture(dir.path / "f" / "frame-00001.png");
    const Picture still = read_picture(dir.path / "poster.png");
    const double of_poster = shared(still, frame), of_frame = shared(frame, still);
    std::printf("%s: %.1f %% of the poster's lit pixels lit in the frame, %.1f %% of the frame's in the poster\n",
                set.name, 100 * of_poster, 100 * of_frame);
    EXPECT_GE(of_poster, 0.98);
    if (set.whole) {
      EXPECT_GE(of_frame, 0.98);
    }
  }
}

}  // namespace
