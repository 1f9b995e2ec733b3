// The world-to-pixel mapping and the tone's pitch: plain arithmetic, with
// the far and non-finite values that must not overflow.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>

#include "curve.h"
#include "globals.h"
#include "screen.h"

namespace velko3 {
namespace {

class Mapping : public ::testing::Test {
 protected:
  void SetUp() override {
    INITGLOBALS();
    MAXX = 639;
    MAXY = 479;
    HALFX = 7.0;
    SETBOUNDS();
  }
};

TEST_F(Mapping, WindowIsCentredWithItsHeightSevenTenthsOfItsWidth) {
  EXPECT_DOUBLE_EQ(HIX, 7.0);
  EXPECT_DOUBLE_EQ(LOX, -7.0);
  EXPECT_DOUBLE_EQ(HIY, 4.9);
  EXPECT_DOUBLE_EQ(LOY, -4.9);
}

struct ConvertCase {
  double x, y;
  int px, py;
};

void expect_converted(std::initializer_list<ConvertCase> cases) {
  for (const ConvertCase& c : cases) {
    INT px = 0, py = 0;
    CONVERT(c.x, c.y, px, py);
    EXPECT_EQ(px, c.px) << c.x << "," << c.y;
    EXPECT_EQ(py, c.py) << c.x << "," << c.y;
  }
}

TEST_F(Mapping, ConvertTruncatesTowardZeroWithYGrowingUpward) {
  expect_converted({
      {0.0, 0.0, 319, 239},      // 319.5, 239.5
      {-7.0, 4.9, 0, 0},         // top left corner
      {7.0, -4.9, 639, 479},     // bottom right corner
      {2.0, 0.0, 410, 239},      // 9 * 639 / 14 = 410.8
      {0.0, 4.0, 319, 43},       // 0.9 * 479 / 9.8 = 43.99
      {-7.1, 0.0, -4, 239},      // -4.56 truncates toward zero
      {0.0, 5.0, 319, -4},       // -4.89 likewise
  });
}

TEST_F(Mapping, FarAndNonFiniteTipsAreHeldJustOffTheScreen) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  expect_converted({
      {1e6, -1e6, FARPIXEL, FARPIXEL},
      {-1e12, 1e12, -FARPIXEL, -FARPIXEL},
      {inf, -inf, FARPIXEL, FARPIXEL},
      {nan, nan, -FARPIXEL, -FARPIXEL},
  });
}

TEST_F(Mapping, AWindowZoomedToNothingStillMapsToFittingPixels) {
  HALFX = 0.0;  // what some thousand z presses come to
  SETBOUNDS();
  for (double x : {0.0, 1.0, -1.0}) {
    INT px = 0, py = 0;
    CONVERT(x, x, px, py);
    EXPECT_LE(std::abs(px), FARPIXEL);
    EXPECT_LE(std::abs(py), FARPIXEL);
  }
}

TEST_F(Mapping, PitchFollowsTheDistanceAndTheWindow) {
  const struct {
    double halfx, x, y;
    unsigned hz;
  } cases[] = {
      {7.0, 7.0, 0.0, 500},            // a tip at HALFX sounds 500 Hz
      {7.0, 0.0, -7.0, 500},
      {7.0, 0.0, 4.0, 285},            // 285.7
      {7.0, 0.1, 0.1, 10},             // low: the speaker ignores it
      {7.0 * 0.666, 0.0, 4.0, 429},    // zoomed in: the same tip sounds higher
      {7.0 * 1.5, 0.0, 4.0, 190},
      {1e-3, 3.0, 0.0, MAXPITCH},      // far above a tone: held, not wrapped
      {7.0, std::numeric_limits<double>::quiet_NaN(), 0.0, 0},
  };
  for (const auto& c : cases) {
    HALFX = c.halfx;
    SETBOUNDS();
    EXPECT_EQ(PITCH(c.x, c.y), c.hz) << c.halfx << " " << c.x << "," << c.y;
  }
}

TEST_F(Mapping, MonoLimitIsTheProductWithoutWrapping) {
  const struct {
    WORD length, metalength;
    std::uint32_t limit;
  } cases[] = {
      {50, 16, 800},
      {1000, 65, 65000},
      {1800, 64, 65534},   // 115200 would wrap to 49664 in 16 bits
      {65535, 65535, 65534},
  };
  for (const auto& c : cases) {
    LENGTH = c.length;
    METALENGTH = c.metalength;
    EXPECT_EQ(MONOLIMIT(), c.limit) << c.length << " x " << c.metalength;
  }
}

}  // namespace
}  // namespace velko3
