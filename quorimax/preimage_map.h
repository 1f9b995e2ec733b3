// The preimages of a panel's map for a whole flock: the solvers' formulas
// with the parts that depend only on the map's parameters formed once, each
// root computed only where it is read. The same operations in the same
// order as JuliaPreimage2 and the solvers, so the same bits; the rare
// inputs on which the solvers branch (a Cardano term or cube root that
// vanishes, cube roots that coincide, a quartic without linear term) are
// handed to the solvers themselves.
#pragma once

#include "julia.h"
#include "rcomplex.h"

namespace quorimax {

class PreimageMap {
 public:
  explicit PreimageMap(const Julia& j) : PreimageMap(j.degree, j.c, j.k, j.q) {}
  // The map of that degree with those parameters.
  PreimageMap(int mapdegree, const Complex& mapc, const Complex& mapk, const Complex& mapq)
      : degree(mapdegree), c(mapc), k(mapk), q(mapq),
        // The cubic z^3 + 0 z^2 + k z + (c - w): p/3, its cube and the b term of q/2.
        pover3((3.0 * k) / 9.0), pover3cubed(pover3 * pover3 * pover3), bterm((-9.0 * Complex(0.0)) * k),
        // The quartic's resolvent y^3 + B y^2 + C y + D with B = -q, C = -4 (c - w),
        // D = 4 q (c - w) - k^2.
        B(-q), fourq(4.0 * q), ksquared(k * k), Bsquared(B * B), twoBcubed(((2.0 * B) * B) * B), nineB(9.0 * B),
        Bover3(B / 3.0),
        // QuarticFromResolvent's -b, 2 b and -2 c for b = q, c = k.
        minusq(-q), twoq(2.0 * q), minustwok(-2.0 * k) {}

  // The degree preimages of w into image, as Julia::JuliaPreimage writes
  // them. Inline wherever used: the loops over a flock keep the map's parts
  // in registers.
  [[gnu::always_inline]] void operator()(const Complex& w, Complex* image) const {
    switch (degree) {
      case 2: {
        const Complex s = Sqrt(w - c);
        image[0] = s;
        image[1] = -s;
        return;
      }
      case 3: return cubic(c - w, image);
      case 4: return quartic(c - w, image);
      default: return;
    }
  }

 private:
  // CubicSolveLeadZero(0, k, d, image).
  void cubic(const Complex& d, Complex* image) const {
    const Complex qover2 = (27.0 * d + bterm) / 54.0;
    const Complex SqrtR = Sqrt(pover3cubed + qover2 * qover2);
    const Complex first = -qover2 + SqrtR;
    Complex u[3];
    Cuberoot(first, u[0], u[1], u[2]);
    const Complex zero(0.0);
    // Where the second Cardano term's roots would be read.
    if (pover3 == zero || u[0] == zero || u[1] == zero || u[2] == zero || u[1] == u[0] || u[2] == u[0] ||
        u[2] == u[1]) {
      CubicSolveLeadZero(Complex(0.0), k, d, image);
      return;
    }
    for (int i = 0; i < 3; ++i) image[i] = u[i] - pover3 / u[i];
  }

  // QuarticSolve(0, q, k, d, image), with CubicSolveOne's formulas for the
  // resolvent root written out.
  void quartic(const Complex& d, Complex* image) const {
    const Complex zero(0.0);
    const Complex C = -4.0 * d;
    const Complex D = fourq * d - ksquared;
    const Complex rpover3 = (3.0 * C - Bsquared) / 9.0;
    const Complex rqover2 = (twoBcubed - nineB * C + 27.0 * D) / 54.0;
    const Complex first = -rqover2 + Sqrt(rpover3 * rpover3 * rpover3 + rqover2 * rqover2);
    const Complex u = Principalcuberoot(first);
    if (k == zero || rpover3 == zero || u == zero) {
      QuarticSolve(Complex(0.0), q, k, d, image);
      return;
    }
    const Complex y = (u - rpover3 / u) - Bover3;
    // QuarticFromResolvent(q, k, d, y, image), its usual branch with the
    // map's parts formed once.
    const Complex R = Sqrt(minusq + y);
    if (R == zero) {
      QuarticFromResolvent(q, k, d, y, image);
      return;
    }
    QuarticRoots(R, (-R) * R - twoq, minustwok / R, image);
  }

  int degree;
  Complex c, k, q;
  Complex pover3, pover3cubed, bterm;
  Complex B, fourq, ksquared, Bsquared, twoBcubed, nineB, Bover3;
  Complex minusq, twoq, minustwok;
};

}  // namespace quorimax
