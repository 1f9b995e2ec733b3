// The root formulas written lean: the limit a pass of the explorer is
// measured against. The operations of Sqrt, Cuberoot and the solvers in
// their order, so the same bits, but each root computed only where it is
// read, every part of a panel's map that does not depend on the point
// formed once (at least all that PreimageMap forms once) and everything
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
        p3_(pover3_ * pover3_ * pover3_), bterm_((-9.0 * Complex(0.0)) * j.k), b_(-j.q), fourq_(4.0 * j.q),
        ksquared_(j.k * j.k), bsquared_(b_ * b_), twobcubed_(((2.0 * b_) * b_) * b_), nineb_(9.0 * b_),
        bover3_(b_ / 3.0), minusq_(-j.q), twoq_(2.0 * j.q), minustwok_(-2.0 * j.k) {}

  // The preimages of w into out[0 .. degree - 1], as Julia::JuliaPreimage.
  // Inline wherever used, as the engine's PreimageMap is.
  [[gnu::always_inline]] void preimages(const Complex& w, Complex* out) const {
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
    const Complex qover2 = (27.0 * d + bterm_) / 54.0;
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
    const Complex c = -4.0 * d, e = fourq_ * d - ksquared_;
    const Complex pover3 = (3.0 * c - bsquared_) / 9.0;
    const Complex qover2 = (twobcubed_ - nineb_ * c + 27.0 * e) / 54.0;
    const Complex first = -qover2 + root2(pover3 * pover3 * pover3 + qover2 * qover2);
    if (k_ == zero || pover3 == zero || (first.re == 0.0 && first.im == 0.0))
      return QuarticSolve(Complex(0.0), q_, k_, d, out);
    const double m = std::pow(first.Magnitude(), kOneThird), a = std::atan2(first.im, first.re) / 3.0;
    const Complex u(m * std::cos(a), m * std::sin(a));
    const Complex y = (u - pover3 / u) - bover3_;
    const Complex R = root2(minusq_ + y);
    if (R == zero) return QuarticSolve(Complex(0.0), q_, k_, d, out);
    const Complex DE1 = (-R) * R - twoq_, DE2 = minustwok_ / R;
    const Complex D = root2(DE1 + DE2), E = root2(DE1 - DE2);
    const Complex up = R / 2.0, down = (-R) / 2.0;
    out[0] = up + D / 2.0;
    out[1] = up - D / 2.0;
    out[2] = down + E / 2.0;
    out[3] = down - E / 2.0;
  }

  int degree_;
  Complex c_, k_, q_;
  Complex pover3_, p3_, bterm_;  // the cubic's p/3, its cube and the b term of q/2 (b = 0)
  // The quartic's resolvent y^3 + b y^2 + c y + e with b = -q: the parts of
  // its p/3 and q/2 that do not depend on the point, and of the last steps.
  Complex b_, fourq_, ksquared_, bsquared_, twobcubed_, nineb_, bover3_, minusq_, twoq_, minustwok_;
};

}  // namespace quorimax::bench::lean
