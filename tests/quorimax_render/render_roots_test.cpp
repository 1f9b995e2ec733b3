// The renderer's square root: the explorer's principal root, only taken
// without trigonometry, so to within rounding rather than to the bit; and
// its degrees 3 and 4 the explorer's own to the bit.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "preimage_map.h"
#include "render_roots.h"

namespace {

using quorimax::Complex;
using quorimax::render::half_angle_sqrt;
using quorimax::render::RenderRoots;

struct Case {
  Complex u, root;
};

TEST(RenderRoots, TheHalfAngleRootIsThePrincipalOne) {
  const Case cases[] = {
      {{4, 0}, {2, 0}},    {{-4, 0}, {0, 2}},    {{-4, -0.0}, {0, -2}}, {{0, 0}, {0, 0}},
      {{3, 4}, {2, 1}},    {{-3, 4}, {1, 2}},    {{-3, -4}, {1, -2}},   {{3, -4}, {2, -1}},
      {{0, 2}, {1, 1}},    {{0, -2}, {1, -1}},   {{1e-100, 0}, {1e-50, 0}},  {{-1e100, 0}, {0, 1e50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.u.re << " " << c.u.im);
    const Complex s = half_angle_sqrt(c.u);
    EXPECT_DOUBLE_EQ(s.re, c.root.re);
    EXPECT_DOUBLE_EQ(s.im, c.root.im);
    // The sign of an imaginary zero picks the side, as the explorer's
    // angle does.
    EXPECT_EQ(std::signbit(s.im), std::signbit(c.root.im));
  }
}

TEST(RenderRoots, TheHalfAngleRootIsTheExplorersToWithinRounding) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> part(-4.0, 4.0), scale(-30.0, 30.0);
  for (int i = 0; i < 100000; ++i) {
    const double s = std::exp2(scale(random));
    const Complex u(part(random) * s, part(random) * s);
    const Complex mine = half_angle_sqrt(u), explorers = quorimax::Sqrt(u);
    const double size = std::sqrt(u.Magnitude());
    ASSERT_NEAR(mine.re, explorers.re, 1e-14 * size) << u.re << " " << u.im;
    ASSERT_NEAR(mine.im, explorers.im, 1e-14 * size) << u.re << " " << u.im;
    ASSERT_GE(mine.re, 0.0);
  }
}

TEST(RenderRoots, DegreesThreeAndFourAreTheExplorersToTheBit) {
  const Complex c(-0.2, 0.1), k(-0.5, 0.3), q(-0.7, -0.2);
  for (int degree : {3, 4}) {
    const RenderRoots mine(degree, c, k, q);
    const quorimax::PreimageMap explorers(degree, c, k, q);
    std::mt19937_64 random(static_cast<unsigned>(degree));
    std::uniform_real_distribution<double> part(-2.0, 2.0);
    for (int i = 0; i < 10000; ++i) {
      const Complex w(part(random), part(random));
      Complex a[4], b[4];
      mine(w, a);
      explorers(w, b);
      for (int r = 0; r < degree; ++r) {
        ASSERT_EQ(a[r].re, b[r].re);
        ASSERT_EQ(a[r].im, b[r].im);
      }
    }
  }
}

}  // namespace
