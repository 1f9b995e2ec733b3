// Both screen drivers pass the same tests on the emulated machine.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "engine_recording_host.h"
#include "frame.h"
#include "julia.h"
#include "pc/host.h"
#include "screen_drivers.h"

namespace quorimax {

namespace {

template <typename Driver>
struct Expected;

template <>
struct Expected<BGIdisplay> {
  static constexpr const char* name = "BGI";
  static constexpr int minx = 100, miny = 1, maxx = 638, maxy = 478, midx = 369, midy = 239, maxcolor = 15;
  static constexpr pc::ScreenKind kind = pc::ScreenKind::Graphics16;
};

template <>
struct Expected<V13display> {
  static constexpr const char* name = "V13";
  static constexpr int minx = 1, miny = 1, maxx = 318, maxy = 198, midx = 159, midy = 99, maxcolor = 255;
  static constexpr pc::ScreenKind kind = pc::ScreenKind::Graphics256;
};

template <typename Driver>
class EngineDisplay : public ::testing::Test {
 protected:
  using E = Expected<Driver>;
  RecordingHost host;
  Driver display;

  std::set<std::pair<int, int>> Lit(int right, int bottom) {
    std::set<std::pair<int, int>> lit;
    for (int y = 0; y <= bottom; ++y)
      for (int x = 0; x <= right; ++x)
        if (display.readpixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)) != 0) lit.insert({x, y});
    return lit;
  }
};

using Drivers = ::testing::Types<BGIdisplay, V13display>;
TYPED_TEST_SUITE(EngineDisplay, Drivers);

TYPED_TEST(EngineDisplay, OpensWithItsDrawingArea) {
  using E = typename TestFixture::E;
  auto& d = this->display;
  EXPECT_STREQ(d.Name(), "");
  d.open();
  EXPECT_STREQ(d.Name(), E::name);
  EXPECT_EQ(d.readminx(), E::minx);
  EXPECT_EQ(d.readminy(), E::miny);
  EXPECT_EQ(d.readmaxx(), E::maxx);
  EXPECT_EQ(d.readmaxy(), E::maxy);
  EXPECT_EQ(d.readmidx(), E::midx);
  EXPECT_EQ(d.readmidy(), E::midy);
  EXPECT_EQ(d.readmaxcolor(), E::maxcolor);
  EXPECT_EQ(pc::screen().kind, E::kind);
}

TYPED_TEST(EngineDisplay, PixelsReadBackAndClearBlanks) {
  using E = typename TestFixture::E;
  auto& d = this->display;
  d.open();
  const int points[][3] = {{E::minx, E::miny, 1}, {E::maxx, E::maxy, 15}, {E::midx, E::midy, 7}, {0, 0, 14}};
  for (const auto& p : points) {
    d.pixel(static_cast<std::int16_t>(p[0]), static_cast<std::int16_t>(p[1]), static_cast<std::uint8_t>(p[2]));
    EXPECT_EQ(d.readpixel(static_cast<std::int16_t>(p[0]), static_cast<std::int16_t>(p[1])), p[2]);
  }
  d.pixel(10, 10, E::maxcolor);
  EXPECT_EQ(d.readpixel(10, 10), E::maxcolor);
  d.clear();
  EXPECT_TRUE(this->Lit(E::maxx + 1, E::maxy + 1).empty());
}

TYPED_TEST(EngineDisplay, BoxIsTheSameOutlineFromEitherCorner) {
  auto& d = this->display;
  d.open();
  d.box(5, 2, 10, 20, 9);
  const auto forward = this->Lit(30, 30);
  d.clear();
  d.box(10, 20, 5, 2, 9);
  const auto backward = this->Lit(30, 30);
  EXPECT_EQ(forward, backward);
  // Just the outline: 6 + 6 columns on the long sides, 17 + 17 rows between.
  EXPECT_EQ(forward.size(), 2u * 6 + 2u * 17);
  EXPECT_TRUE(forward.count({5, 2}) && forward.count({10, 20}) && forward.count({5, 20}) && forward.count({10, 2}));
  EXPECT_FALSE(forward.count({7, 10}));
  EXPECT_EQ(d.readpixel(5, 11), 9);
}

TYPED_TEST(EngineDisplay, LeavesGraphicsForTextAndComesBackBlank) {
  using E = typename TestFixture::E;
  auto& d = this->display;
  d.open();
  d.pixel(50, 50, 4);
  d.textmode();
  EXPECT_EQ(pc::screen().kind, pc::ScreenKind::Text);
  d.graphicsmode();
  EXPECT_EQ(pc::screen().kind, E::kind);
  EXPECT_EQ(d.readpixel(50, 50), 0);
  EXPECT_EQ(d.readmaxx(), E::maxx);  // the bounds stay
  d.close();
  EXPECT_EQ(pc::screen().kind, pc::ScreenKind::Text);
}

// A batch of pixels paints what as many pixel calls would, in order, and the
// view reads back what readpixel does, in text mode as well.
TYPED_TEST(EngineDisplay, BatchesOfPixelsAndTheViewAgreeWithSinglePixels) {
  using E = typename TestFixture::E;
  auto& d = this->display;
  d.open();
  const int spots[] = {E::minx, E::miny, 3, E::maxx, E::maxy, 12, E::midx, E::midy, 5,
                       E::midx, E::midy, 9, 0, 0, 14};  // the later of two wins
  d.pixels(spots, 5);
  const std::uint64_t before = pc::screen_generation();
  d.pixels(spots, 0);
  EXPECT_EQ(pc::screen_generation(), before);  // nothing painted, nothing changed
  EXPECT_EQ(d.readpixel(E::minx, E::miny), 3);
  EXPECT_EQ(d.readpixel(E::maxx, E::maxy), 12);
  EXPECT_EQ(d.readpixel(E::midx, E::midy), 9);
  EXPECT_EQ(d.readpixel(0, 0), 14);

  const Display::Pixelview view = d.pixelview();
  ASSERT_NE(view.pixels, nullptr);
  EXPECT_GT(view.width, E::maxx);
  EXPECT_GT(view.height, E::maxy);
  for (int y = 0; y < view.height; y += 7)
    for (int x = 0; x < view.width; x += 5)
      ASSERT_EQ(view.pixels[y * view.width + x], d.readpixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)));
  EXPECT_EQ(view.pixels[E::midy * view.width + E::midx], 9);
}

// On the BGI driver a batch is one change of the screen, and text mode has
// no pixels to view.
TEST(EngineDisplayBgi, ABatchIsOneChangeAndTextModeHasNoView) {
  RecordingHost host;
  BGIdisplay d;
  d.open();
  const int spots[] = {200, 100, 4, 201, 100, 4, 202, 101, 4};
  const std::uint64_t before = pc::screen_generation();
  d.pixels(spots, 3);
  EXPECT_EQ(pc::screen_generation(), before + 1);
  d.textmode();
  EXPECT_EQ(d.pixelview().pixels, nullptr);
  EXPECT_EQ(d.pixelview().width, 0);
}

// A panel step on the machine's screen changes the screen once, however
// many pixels it paints, and keeps no view of the screen's memory after it:
// the memory may change shape with the mode before the next step.
TEST(EngineDisplayBgi, APanelStepChangesTheScreenOnceAndLetsGoOfItsView) {
  RecordingHost host;
  BGIdisplay d;
  d.open();
  Julia j;
  j.Set_degree(2);
  j.c = Complex(-0.12, 0.75);
  j.flockcount = 60;
  j.InstallDisplay(&d);
  j.frameptr->Set(110, 10, 400, 300);
  j.Reset(0);
  for (int step = 0; step < 20; ++step) {
    const std::uint64_t before = pc::screen_generation();
    j.Update();
    EXPECT_EQ(pc::screen_generation(), before + 1) << "step " << step;
    EXPECT_EQ(j.frameptr->view.pixels, nullptr);
  }
  int lit = 0;
  for (int y = 10; y <= 300; ++y)
    for (int x = 110; x <= 400; ++x) lit += d.readpixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)) != 0;
  EXPECT_GT(lit, 100);
}

// The mode-0x13 outline goes round through the driver's own pixel: the top
// row rightward, the right column down, the bottom row leftward, the left
// column up.
TEST(EngineDisplayV13, BoxWalksItsOutlineInOrder) {
  struct Tracing : V13display {
    std::vector<std::pair<int, int>> trail;
    void pixel(std::int16_t x, std::int16_t y, std::uint8_t color) override {
      trail.push_back({x, y});
      V13display::pixel(x, y, color);
    }
  };
  RecordingHost host;
  Tracing d;
  d.open();
  const std::vector<std::pair<int, int>> expected = {
      {5, 2}, {6, 2}, {7, 2}, {8, 2},  // top
      {8, 3}, {8, 4}, {8, 5},          // right
      {7, 5}, {6, 5}, {5, 5},          // bottom
      {5, 5}, {5, 4}, {5, 3},          // left
  };
  for (const auto& corners : {std::array<std::int16_t, 4>{5, 2, 8, 5}, std::array<std::int16_t, 4>{8, 5, 5, 2}}) {
    d.trail.clear();
    d.box(corners[0], corners[1], corners[2], corners[3], 3);
    EXPECT_EQ(d.trail, expected);
  }
}

TEST(EngineDisplayBgi, EgaAdapterGivesTheShorterArea) {
  RecordingHost host(5, pc::Adapter::EGA);
  BGIdisplay d;
  d.open();
  EXPECT_EQ(d.readmaxx(), 638);
  EXPECT_EQ(d.readmaxy(), 348);
  EXPECT_EQ(d.readmidy(), 174);
}

TEST(EngineDisplayV13, WritesGoToVideoMemoryAndStopAtItsEnd) {
  RecordingHost host;
  V13display d;
  d.open();
  d.pixel(3, 2, 77);
  EXPECT_EQ(pc::vga_memory()[2 * 320 + 3], 77);
  // Past the 64000 screen bytes nothing is written and nothing read.
  d.clear();
  d.pixel(100, 201, 5);  // offset 64420
  EXPECT_EQ(d.readpixel(100, 201), 0);
  for (unsigned i = 0; i < pc::VGA_MEMORY_SIZE; ++i) ASSERT_EQ(pc::vga_memory()[i], 0) << i;
}

}  // namespace

}  // namespace quorimax
