// Complex arithmetic, roots on and off the cut, and the text form.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "rcomplex.h"

namespace quorimax {

namespace {

// Checks complex arithmetic, square and cube roots, and the stream text form against values worked
// out by hand. The helper compares real and imaginary parts separately, so one wrong part shows up
// by itself, and a tolerance of 0 demands equality. The root tests walk tables of inputs with
// expected roots, where the sign of a zero imaginary part decides the side of the cut.
void ExpectNear(const Complex& got, double re, double im, double tol, const char* what) {
  EXPECT_NEAR(got.re, re, tol) << what;
  EXPECT_NEAR(got.im, im, tol) << what;
}

TEST(EngineComplex, ArithmeticFollowsTheFormulas) {
  const Complex u(1, 2), v(3, 4);
  // (1+2i)(3-4i) is 11+2i; divided by 3*3 + 4*4 = 25 it gives 0.44 and 0.08, which have no exact
  // binary form, hence the small tolerance.
  ExpectNear(u / v, 0.44, 0.08, 1e-15, "quotient");
  ExpectNear(2.0 - u, 1, -2, 0, "double minus");
  ExpectNear(2.0 + u, 3, 2, 0, "double plus");
  ExpectNear(~u, 1, -2, 0, "conjugate");
  ExpectNear(-u, -1, -2, 0, "negation");
  ExpectNear(u * v, -5, 10, 0, "product");
  EXPECT_EQ(Complex(3, 4).Magnitude(), 5.0);
  EXPECT_FALSE(Complex(0.1 + 0.2) == Complex(0.3));  // exact, no tolerance
  EXPECT_TRUE(Complex(0.1 + 0.2) != Complex(0.3));

  // The assignments hand back the new value.
  Complex w(1, 1);
  // w goes from (1, 1) to (4, 5) here and then doubles to (8, 10), so the second check also shows
  // that w itself was changed.
  const Complex sum = (w += v);
  ExpectNear(sum, 4, 5, 0, "+= result");
  const Complex scaled = (w *= 2.0);
  ExpectNear(scaled, 8, 10, 0, "*= result");
}

struct SqrtCase {
  Complex in;
  double re, im;
  const char* what;
};

// A zero imaginary part keeps its sign: +0 puts -4 at angle pi, halved to pi/2 and so 2i, while -0
// puts it at -pi and gives -2i.
TEST(EngineComplex, SquareRootIsPrincipalWithTheCutOnTheNegativeAxis) {
  const SqrtCase cases[] = {
      {Complex(3, 4), 2, 1, "off the cut"},
      {Complex(-4, 0.0), 0, 2, "on the cut from above (+0)"},
      {Complex(-4, -0.0), 0, -2, "on the cut from below (-0)"},
      {Complex(4, 0), 2, 0, "positive real"},
      {Complex(0, 2), 1, 1, "imaginary axis"},
      {Complex(-3, -4), 1, -2, "third quadrant"},
  };
  for (const auto& c : cases) ExpectNear(Sqrt(c.in), c.re, c.im, 1e-14, c.what);

  const Complex zero = Sqrt(Complex(0, 0));
  EXPECT_EQ(zero.re, 0.0);
  EXPECT_EQ(zero.im, 0.0);
  // Through cos and sin: not an exact zero real part on the cut.
  EXPECT_NE(Sqrt(Complex(-4, 0.0)).re, 0.0);
}

struct CubeCase {
  Complex in;
  Complex roots[3];
  const char* what;
};

// The angle is divided by three, then stepped: 8i lies at 90 degrees, so its roots of length 2 lie
// at 30, 150 and 270.
TEST(EngineComplex, CubeRootsComePrincipalFirstThenCounterClockwise) {
  const double s3 = std::sqrt(3.0);
  const CubeCase cases[] = {
      {Complex(8, 0), {Complex(2, 0), Complex(-1, s3), Complex(-1, -s3)}, "8"},
      {Complex(-8, 0.0), {Complex(1, s3), Complex(-2, 0), Complex(1, -s3)}, "-8 above the cut"},
      {Complex(-8, -0.0), {Complex(1, -s3), Complex(1, s3), Complex(-2, 0)}, "-8 below the cut"},
      {Complex(0, 8), {Complex(s3, 1), Complex(-s3, 1), Complex(0, -2)}, "8i"},
  };
  for (const auto& c : cases) {
    Complex r[3];
    Cuberoot(c.in, r[0], r[1], r[2]);
    // The tolerance must cover the shortened pi: the third root is off by about 7e-8 radians, or
    // 1.4e-7 at radius 2.
    for (int i = 0; i < 3; ++i) ExpectNear(r[i], c.roots[i].re, c.roots[i].im, 1e-6, c.what);
  }

  // Starting from (1, 1) shows that the zero case writes its three outputs.
  Complex r0(1, 1), r1(1, 1), r2(1, 1);
  Cuberoot(Complex(0, 0), r0, r1, r2);
  for (const Complex& r : {r0, r1, r2}) ExpectNear(r, 0, 0, 0, "zero");
}

TEST(EngineComplex, CubeRootStepsByTwoThirdsOfTheProgramsPi) {
  // 3.1415926, not pi: the roots are 120 degrees apart only to about 4e-8.
  Complex r0, r1, r2;
  Cuberoot(Complex(1, 0), r0, r1, r2);
  // The principal root of 1 has angle 0, so the angle of r1 is the step itself.
  EXPECT_NEAR(std::atan2(r1.im, r1.re), 2.0 * 3.1415926 / 3.0, 1e-15);
  EXPECT_GT(std::abs(std::atan2(r1.im, r1.re) - 2.0 * M_PI / 3.0), 3e-8);
}

// The default stream precision is six significant digits, so 0.22306034 is written as 0.22306 and
// does not read back exactly.
TEST(EngineComplex, TextFormIsTwoNumbersInTheStreamsFormat) {
  struct Case {
    Complex value;
    const char* text;
  };
  const Case cases[] = {
      {Complex(1.5, -2), "1.5 -2"},
      {Complex(0.00001, 1234567), "1e-05 1.23457e+06"},
      {Complex(-0.054033, 0.22306034), "-0.054033 0.22306"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    out << c.value;
    EXPECT_EQ(out.str(), c.text);
  }

  std::istringstream in("  1.5 \n\t -2  ");
  Complex back;
  in >> back;
  EXPECT_EQ(back.re, 1.5);
  EXPECT_EQ(back.im, -2.0);
}

}  // namespace

}  // namespace quorimax
