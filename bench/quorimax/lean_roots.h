// The root formulas written lean: the limit a pass of the explorer is
// measured against. The operations of Sqrt, Cuberoot and the solvers in
// their order, so the same bits, but each root computed only where it is
// read, the constant parts of a panel's map formed once and everything
// inline. Only the usual path is written out; the degenerate inputs (a
// vanishing Cardano term, coinciding cube roots, a quartic without linear
// term or with R = 0) go to the engine's own solvers, as they are too rare
// to cost anything on a flock.
#pragma once

#include <cmath>

#include "julia.h"
#include "rcomplex.h"

namespace quorimax::bench::lean {

inline Complex root2(const Complex& u) {
  if (u.re == 0.0 && u.im == 0.0) return u;
  const double m = std::sqrt(u.Magnitude()), a = std::atan2(u.im, u.re) / 2.0;
  return Complex(m * std::cos(a), m * std::sin(a));
}

// Cuberoot's modulus and first angle; the roots at a, a + step, a + 2 step.
struct Cube {
  double m, a;
  explicit Cube(const Complex& u)
      : m(std::pow(u.Magnitude(), kOneThird)), a(std::atan2(u.im, u.re) / 3.0) {}
  Complex at(double angle) const { return Complex(m * std::cos(angle), m * std::sin(angle)); }
};

// One panel's map with the parts that do not depend on the point.
class Map {
 public:
  explicit Map(const Julia& j)
      : degree_(j.rundegree), c_(j.c), k_(j.k), q_(j.q), pover3_((3.0 * j.k) / 9.0),
        p3_(pover3_ * pover3_ * pover3_), zero_b_(-9.0 * Complex(0.0)) {}

  // The preimages of w into out[0 .. degree - 1], as Julia::JuliaPreimage.
  void preimages(const Complex& w, Complex* out) const {
    switch (degree_) {
      case 2: {
        const Complex s = root2(w - c_);
        out[0] = s;
        out[1] = -s;
        return;
      }
      case 3: return cubic(c_ - w, out);
      case 4: return quartic(c_ - w, out);
      default: return;
    }
  }

 private:
  void cubic(const Complex& d, Complex* out) const {
    const Complex qover2 = (27.0 * d + zero_b_ * k_) / 54.0;
    const Complex first = -qover2 + root2(p3_ + qover2 * qover2);
    if (first.re == 0.0 && first.im == 0.0) return CubicSolveLeadZero(Complex(0.0), k_, d, out);
    const Cube cube(first);
    double a = cube.a;
    const Complex u0 = cube.at(a);
    a = a + kThirdTurn;
    const Complex u1 = cube.at(a);
    a = a + kThirdTurn;
    const Complex u2 = cube.at(a);
    const Complex zero(0.0);
    if (pover3_ == zero || u0 == zero || u1 == zero || u2 == zero || u1 == u0 || u2 == u0 || u2 == u1)
      return CubicSolveLeadZero(Complex(0.0), k_, d, out);
    out[0] = u0 - pover3_ / u0;
    out[1] = u1 - pover3_ / u1;
    out[2] = u2 - pover3_ / u2;
  }

  void quartic(const Complex& d, Complex* out) const {
    const Complex zero(0.0);
    // The resolvent cubic y^3 - q y^2 - 4 d y + (4 q d - k^2), one root.
    const Complex b = -q_, c = -4.0 * d, e = (4.0 * q_) * d - k_ * k_;
    const Complex pover3 = (3.0 * c - b * b) / 9.0;
    const Complex qover2 = (((2.0 * b) * b) * b - (9.0 * b) * c + 27.0 * e) / 54.0;
    const Complex first = -qover2 + root2(pover3 * pover3 * pover3 + qover2 * qover2);
    if (k_ == zero || pover3 == zero || (first.re == 0.0 && first.im == 0.0))
      return QuarticSolve(Complex(0.0), q_, k_, d, out);
    const Cube cube(first);
    const Complex u = cube.at(cube.a);
    const Complex y = (u - pover3 / u) - b / 3.0;
    const Complex R = root2(-q_ + y);
    if (R == zero) return QuarticSolve(Complex(0.0), q_, k_, d, out);
    const Complex DE1 = (-R) * R - 2.0 * q_, DE2 = (-2.0 * k_) / R;
    const Complex D = root2(DE1 + DE2), E = root2(DE1 - DE2);
    const Complex up = R / 2.0, down = (-R) / 2.0;
    out[0] = up + D / 2.0;
    out[1] = up - D / 2.0;
    out[2] = down + E / 2.0;
    out[3] = down - E / 2.0;
  }

  int degree_;
  Complex c_, k_, q_;
  Complex pover3_, p3_;  // the cubic's p/3 and its cube
  Complex zero_b_;       // -9 b for the cubic's b = 0
};

}  // namespace quorimax::bench::lean
