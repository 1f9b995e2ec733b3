// The trail map, the triangle wave and the world-to-pixel mapping.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "globals.h"
#include "map.h"

namespace zolt {
namespace {

// Two pi cut to nine decimals, slightly below the true value; the test points are fractions of
// this number.
constexpr double PERIOD = 6.283185306;

// The eighths tell the triangle from a sine: saw gives 0.5 at PERIOD / 8, where sine gives about
// 0.707. A negative x must wrap too: -7/8 of a period is the same place as 1/8.
TEST(Saw, HasTheZerosPeaksAndPeriodOfSine) {
  struct Case {
    double x, expected;
  } cases[] = {
      {0, 0},
      {PERIOD / 4, 1},
      {PERIOD / 2, 0},
      {3 * PERIOD / 4, -1},
      {PERIOD / 8, 0.5},
      {5 * PERIOD / 8, -0.5},
      {PERIOD + PERIOD / 4, 1},
      {-PERIOD / 4, -1},
      {-3 * PERIOD / 4, 1},
      {-7 * PERIOD / 8, 0.5},
  };
  for (const Case& c : cases) EXPECT_NEAR(saw(c.x), c.expected, 1e-9) << "x = " << c.x;
}

TEST(Saw, IsOddAndPeriodicEverywhere) {
  // Steps of 0.37 over about twelve periods land at many different phases. Negating x is exact,
  // but adding PERIOD rounds, hence the looser tolerance for the second check.
  for (double x = -40; x < 40; x += 0.37) {
    EXPECT_NEAR(saw(-x), -saw(x), 1e-12) << x;
    EXPECT_NEAR(saw(x + PERIOD), saw(x), 1e-9) << x;
    EXPECT_LE(std::fabs(saw(x)), 1.0) << x;
  }
}

class MoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The globals are reset first, since the settings below must outlast it. The tests repeat
    // these numbers as literals, so the two must change together.
    initglobals();
    alpha = 2.7;
    beta = 2.0;
    h = 0.1;
  }
};

TEST_F(MoveTest, EachFlavorUsesItsOwnFunction) {
  const double a = 2.7;
  const double b = 2.0;
  // Builds the sine from the inside out: depth 1 gives sin(v + sin(a * v)), the form of flavor 0,
  // and depth 2 gives the form of flavor 2.
  auto nested = [a](double v, int depth) {
    double w = v;
    for (int k = 0; k < depth; ++k) w = v + std::sin(a * w);
    return std::sin(w);
  };
  struct Case {
    int flavor;
    double (*F)(double v, double a, double b);
  } cases[] = {
      {0, [](double v, double a, double) { return std::sin(v + std::sin(a * v)); }},
      {2, [](double v, double a, double) { return std::sin(v + std::sin(a * (v + std::sin(a * v)))); }},
      {-2, [](double v, double, double) { return std::sin(v); }},
      {-30, [](double v, double, double) { return std::sin(v); }},
      {-1, [](double v, double a, double) { return saw(v + saw(a * v)); }},
      {1, [](double v, double a, double b) {
         // The base is kept positive because pow of a negative number to a fractional power is
         // NaN. A v of 0 takes the second branch.
         return v > 0 ? std::sin(std::pow(v, b)) : std::sin(std::pow(-v, b) + std::sin(a * v));
       }},
  };
  const fpair points[] = {{1.3, -0.7}, {-2.2, 3.1}, {0.0, 5.5}};
  for (const Case& c : cases) {
    flavor = static_cast<std::int16_t>(c.flavor);
    for (const fpair& p : points) {
      const fpair moved = move(p);
      // Both new coordinates come from the old point.
      EXPECT_NEAR(moved.x, p.x - 0.1 * c.F(p.y, a, b), 1e-12) << "flavor " << c.flavor;
      EXPECT_NEAR(moved.y, p.y + 0.1 * c.F(p.x, a, b), 1e-12) << "flavor " << c.flavor;
    }
  }
  // Flavors from 3 up nest one level more each.
  for (int n = 3; n <= 16; ++n) {
    flavor = static_cast<std::int16_t>(n);
    EXPECT_NEAR(move({0.4, 0.9}).x, 0.4 - 0.1 * nested(0.9, n), 1e-12) << n;
  }
}

TEST_F(MoveTest, PowerFlavorWithNegativeBetaAtZeroLandsOffScreen) {
  // pow(0, -1.5) is infinite and the sine of infinity is NaN, so pixel gets a coordinate that has
  // no integer value and must still answer with one off the screen.
  flavor = 1;
  beta = -1.5;
  maxx = 639;
  maxy = 479;
  const fpair moved = move({0.0, 0.0});  // sin of 0 to a negative power
  EXPECT_TRUE(std::isnan(moved.x));
  const pair p = pixel(moved);
  EXPECT_LT(p.x, 0);
}

class PixelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    initglobals();
    maxx = 639;
    maxy = 479;
  }
};

// The window is 40 by 32 units. World 0, 0 gives 639 * 20 / 40 = 319.5 and 479 * 16 / 32 = 239.5,
// cut to 319 and 239; x = -21 gives -15.975, cut to -15.
TEST_F(PixelTest, MapsTheWindowOntoTheScreenWithYUpward) {
  struct Case {
    fpair world;
    int x, y;
  } cases[] = {
      {{-20, 16}, 0, 0},
      {{20, -16}, 639, 479},
      {{0, 0}, 319, 239},
      {{-20, -16}, 0, 479},
      {{-20.01, 16.01}, 0, 0},  // truncation toward zero, not down
      {{-21, 17}, -15, -14},
      {{19.99, -15.99}, 638, 478},
  };
  for (const Case& c : cases) {
    const pair p = pixel(c.world);
    EXPECT_EQ(p.x, c.x) << c.world.x << ", " << c.world.y;
    EXPECT_EQ(p.y, c.y) << c.world.x << ", " << c.world.y;
  }
}

TEST_F(PixelTest, PointsThatFitNoPixelGoOffScreen) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Besides NaN and the infinities there are finite values too large for a screen: 1e7 maps to
  // about 160 million pixels.
  const fpair points[] = {{nan, 0}, {0, nan}, {inf, 0}, {-inf, 0}, {1e300, -1e300}, {1e7, 0}, {0, -1e7}};
  for (const fpair& p : points) {
    const pair q = pixel(p);
    // One coordinate outside is enough to keep the point from being drawn.
    EXPECT_TRUE(q.x < 0 || q.x > maxx || q.y < 0 || q.y > maxy) << p.x << ", " << p.y;
  }
}

TEST_F(PixelTest, AWindowOfNoWidthDrawsNothing) {
  // Dividing by the window size would mean 0 / 0 for the point on the window itself and an
  // infinity of either sign for the other two.
  lox = hix = 3.0;
  loy = hiy = -2.0;
  const fpair points[] = {{3.0, -2.0}, {4.0, 0.0}, {2.0, -5.0}};
  for (const fpair& p : points) {
    const pair q = pixel(p);
    EXPECT_TRUE(q.x < 0 || q.x > maxx || q.y < 0 || q.y > maxy) << p.x << ", " << p.y;
  }
}

}  // namespace
}  // namespace zolt
