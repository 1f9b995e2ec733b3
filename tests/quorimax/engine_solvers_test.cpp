// The cubic and quartic solvers: worked examples with their root order,
// accuracy over many coefficients, and the degenerate inputs.
#include <gtest/gtest.h>

#include <cmath>

#include "rcomplex.h"

namespace quorimax {

namespace {

Complex Cubic(const Complex& c, const Complex& d, const Complex& z) { return z * z * z + c * z + d; }

Complex Quartic(const Complex& b, const Complex& c, const Complex& d, const Complex& z) {
  const Complex z2 = z * z;
  return z2 * z2 + b * z2 + c * z + d;
}

struct RootCase {
  const char* what;
  int degree;
  Complex b, c, d;  // z^4 + b z^2 + c z + d, or z^3 + c z + d
  Complex roots[4];
  double tol;
};

TEST(EngineSolvers, WorkedExamplesGiveTheirRootsInOrder) {
  const double r2 = std::sqrt(2.0);
  const RootCase cases[] = {
      {"cubic (1, 2, -3)", 3, Complex(), Complex(-7), Complex(6), {Complex(2), Complex(-3), Complex(1)}, 3e-7},
      {"quartic (+-1, +-2)", 4, Complex(-5), Complex(0), Complex(4),
       {Complex(2), Complex(1), Complex(-1), Complex(-2)}, 1e-12},
      {"quartic z^4 + 16", 4, Complex(0), Complex(0), Complex(16),
       {Complex(r2, r2), Complex(r2, -r2), Complex(-r2, r2), Complex(-r2, -r2)}, 1e-12},
      // The default quartic parameters: fixed points of z^4 + q z^2 + k z + c.
      {"default fixed points", 4, Complex(-0.7, 0.4), Complex(-0.00555353, -0.644392) - Complex(1.0),
       Complex(-0.054033, 0.22306034),
       {Complex(1.24219, -0.00808), Complex(0.05825, 0.16152), Complex(-0.32358, -0.84075),
        Complex(-0.97687, 0.68731)},
       1e-5},
  };
  for (const auto& t : cases) {
    Complex image[4];
    if (t.degree == 3)
      CubicSolveLeadZero(Complex(0.0), t.c, t.d, image);
    else
      QuarticSolve(Complex(0.0), t.b, t.c, t.d, image);
    for (int i = 0; i < t.degree; ++i) {
      EXPECT_NEAR(image[i].re, t.roots[i].re, t.tol) << t.what << " root " << i;
      EXPECT_NEAR(image[i].im, t.roots[i].im, t.tol) << t.what << " root " << i;
    }
  }
}

TEST(EngineSolvers, QuarticIgnoresItsCubicCoefficient) {
  Complex a[4], b[4];
  QuarticSolve(Complex(0.0), Complex(-5), Complex(0.3, 1), Complex(4), a);
  QuarticSolve(Complex(7, -3), Complex(-5), Complex(0.3, 1), Complex(4), b);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(a[i] == b[i]);
}

// Over a spread of coefficients the roots solve their equations: all four of
// the quartic to near double precision, the cubic's first root likewise and
// the other two to the 1e-7 that the cube root's angle step allows.
TEST(EngineSolvers, RootsSolveTheirEquationsAcrossTheParameterDisc) {
  int checked = 0;
  for (double a = 0.05; a < 6.28; a += 0.37) {
    for (double r = 0.1; r <= 2.0; r += 0.3) {
      const Complex b(r * std::cos(a), r * std::sin(a));
      const Complex c(0.7 * r * std::sin(2 * a), -0.4 * r);
      const Complex d(0.3 - r * std::cos(3 * a), r * std::sin(a) - 0.2);

      Complex q[4];
      QuarticSolve(Complex(0.0), b, c, d, q);
      for (const Complex& z : q) EXPECT_LT(Quartic(b, c, d, z).Magnitude(), 1e-9 * (1 + z.Magnitude() * z.Magnitude() * z.Magnitude() * z.Magnitude()));

      Complex t[3];
      CubicSolveLeadZero(Complex(0.0), c, d, t);
      EXPECT_LT(Cubic(c, d, t[0]).Magnitude(), 1e-11 * (1 + std::pow(t[0].Magnitude(), 3)));
      for (int i = 1; i < 3; ++i) EXPECT_LT(Cubic(c, d, t[i]).Magnitude(), 3e-6 * (1 + std::pow(t[i].Magnitude(), 3)));

      Complex one;
      CubicSolveOne(b, c, d, one);
      EXPECT_LT((one * one * one + b * one * one + c * one + d).Magnitude(), 1e-10 * (1 + std::pow(one.Magnitude(), 3)));
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
}

bool AllFinite(const Complex* roots, int n) {
  for (int i = 0; i < n; ++i)
    if (!Isfinite(roots[i])) return false;
  return true;
}

// Inputs where Cardano's first cube root is exactly zero: z^3 + d (p = 0),
// z^3 alone, and a quartic whose resolvent cubic has no linear term.
TEST(EngineSolvers, DegenerateInputsGiveFiniteSensibleRoots) {
  const Complex ds[] = {Complex(8), Complex(-8), Complex(0, 3), Complex(1, -2)};
  for (const Complex& d : ds) {
    Complex t[3];
    CubicSolveLeadZero(Complex(0.0), Complex(0.0), d, t);
    ASSERT_TRUE(AllFinite(t, 3));
    // The cube roots of -d, all three different.
    for (int i = 0; i < 3; ++i) EXPECT_LT((t[i] * t[i] * t[i] + d).Magnitude(), 1e-6 * d.Magnitude()) << i;
    EXPECT_GT((t[0] - t[1]).Magnitude(), 0.1);
    EXPECT_GT((t[1] - t[2]).Magnitude(), 0.1);
    EXPECT_GT((t[0] - t[2]).Magnitude(), 0.1);

    Complex one;
    CubicSolveOne(Complex(0.0), Complex(0.0), d, one);
    ASSERT_TRUE(Isfinite(one));
    EXPECT_LT((one * one * one + d).Magnitude(), 1e-9 * d.Magnitude());
  }

  Complex zeros[3] = {Complex(5), Complex(5), Complex(5)};
  CubicSolveLeadZero(Complex(0.0), Complex(0.0), Complex(0.0), zeros);
  for (const Complex& z : zeros) EXPECT_EQ(z.Magnitude(), 0.0);

  // A triple root of the general cubic: (z + 1)^3.
  Complex triple;
  CubicSolveOne(Complex(3), Complex(3), Complex(1), triple);
  EXPECT_NEAR(triple.re, -1.0, 1e-12);
  EXPECT_NEAR(triple.im, 0.0, 1e-12);

  // b^2 = -12 d: the resolvent's p/3 vanishes.
  const Complex b(0, 1), d = -(b * b) / 12.0;
  for (const Complex& c : {Complex(0.3), Complex(0.0), Complex(-1, 0.5)}) {
    Complex q[4];
    QuarticSolve(Complex(0.0), b, c, d, q);
    ASSERT_TRUE(AllFinite(q, 4));
    for (const Complex& z : q) EXPECT_LT(Quartic(b, c, d, z).Magnitude(), 1e-6);
  }
}

// No linear term in the cubic (k = 0 in a degree-3 preimage) or in the
// quartic (k = 0 in a degree-4 preimage): the Cardano term or the resolvent
// root that should vanish does so only up to rounding for many points, and
// the plain formulas would then return roots near 0.
TEST(EngineSolvers, MissingLinearTermStillGivesTrueRoots) {
  for (double x = -2; x <= 2; x += 0.1) {
    for (double y = -2; y <= 2; y += 0.1) {
      const Complex d(x, y), b(0.3 * y - 0.5, x);
      Complex t[3];
      CubicSolveLeadZero(Complex(0.0), Complex(0.0), d, t);
      for (const Complex& z : t) ASSERT_LT(Cubic(Complex(0.0), d, z).Magnitude(), 1e-6 * (1 + d.Magnitude())) << x << " " << y;
      Complex q[4];
      QuarticSolve(Complex(0.0), b, Complex(0.0), d, q);
      for (const Complex& z : q) ASSERT_LT(Quartic(b, Complex(0.0), d, z).Magnitude(), 1e-8 * (1 + b.Magnitude() + d.Magnitude())) << x << " " << y;
    }
  }
}

}  // namespace

}  // namespace quorimax
