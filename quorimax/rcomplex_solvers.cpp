// Closed-form solvers for the monic cubics and quartics of the degree-3 and
// degree-4 maps: Cardano for the cubics, Ferrari for the quartic. The order
// of the roots follows from the principal roots taken here and matters: the
// flock is seeded from the first fixed point of largest modulus and picks
// preimages by index.
#include "rcomplex.h"

namespace quorimax {

namespace {

const Complex kZero(0.0);

// Cardano's u - (p/3)/u for a cube root u. u is zero only when p/3 is zero
// as well (the cubic is z^3 + d, or z^3 alone), so the root is u itself.
Complex cardano_root(const Complex& u, const Complex& pover3) {
  if (u == kZero) return u;
  return u - pover3 / u;
}

// With p/3 exactly zero the two Cardano terms -q/2 + sqrt(R) and
// -q/2 - sqrt(R) multiply to zero: one of them is -2(q/2) = the cubic's
// -d, the other is zero or a rounding residue of it. The residue's cube
// roots would land near 0, far from the true roots, so the larger term must
// be taken. In every other case the first term is the one used.
bool second_term_carries(const Complex& pover3, const Complex& first, const Complex& second) {
  return pover3 == kZero && second.Magnitude() > first.Magnitude();
}

}  // namespace

void CubicSolveLeadZero(Complex b, Complex c, Complex d, Complex* image) {
  const Complex pover3 = (3.0 * c) / 9.0;
  const Complex qover2 = (27.0 * d + (-9.0 * b) * c) / 54.0;
  const Complex SqrtR = Sqrt(pover3 * pover3 * pover3 + qover2 * qover2);

  Complex cand[6];
  const Complex first = -qover2 + SqrtR;
  const Complex second = -qover2 - SqrtR;
  Cuberoot(first, image[0], cand[1], cand[2]);
  // The usual case: the first term's three cube roots are distinct and
  // nonzero and carry the solution. The second term's cube roots are
  // computed only where they are read.
  if (!(image[0] == kZero) && !(cand[1] == image[0]) && !(cand[2] == image[0]) && !(cand[2] == cand[1]) &&
      !second_term_carries(pover3, first, second)) {
    image[0] = cardano_root(image[0], pover3);
    image[1] = cardano_root(cand[1], pover3);
    image[2] = cardano_root(cand[2], pover3);
    return;
  }
  Cuberoot(second, cand[3], cand[4], cand[5]);

  if (image[0] == kZero || second_term_carries(pover3, first, second)) {
    // The cube roots of -q/2 - sqrt(R) carry the whole solution (for
    // z^3 + d they are the cube roots of -d), principal one first. When
    // they vanish too the cubic is z^3 and all three roots are 0.
    image[0] = cardano_root(cand[3], pover3);
    image[1] = cardano_root(cand[4], pover3);
    image[2] = cardano_root(cand[5], pover3);
    return;
  }

  // Candidates that coincide (a first term so small that its cube roots
  // round alike) are passed over for the next distinct ones.
  int index1 = 1;
  while (index1 < 6 && cand[index1] == image[0]) ++index1;
  int index2 = index1 + 1;
  while (index2 < 6 && (cand[index2] == image[0] || cand[index2] == cand[index1])) ++index2;
  // The guards only keep the indices in range when fewer than three
  // distinct candidates exist.
  if (index1 > 5) index1 = 1;
  if (index2 > 5) index2 = 2;

  image[0] = cardano_root(image[0], pover3);
  image[1] = cardano_root(cand[index1], pover3);
  image[2] = cardano_root(cand[index2], pover3);
}

void CubicSolveOne(Complex b, Complex c, Complex d, Complex& answer) {
  const Complex pover3 = (3.0 * c - b * b) / 9.0;
  const Complex qover2 = (((2.0 * b) * b) * b - (9.0 * b) * c + 27.0 * d) / 54.0;
  const Complex SqrtR = Sqrt(pover3 * pover3 * pover3 + qover2 * qover2);

  const Complex first = -qover2 + SqrtR;
  const Complex second = -qover2 - SqrtR;
  // Only the principal cube root is read.
  Complex u = Principalcuberoot(first);
  if (u == kZero || second_term_carries(pover3, first, second)) {
    // The other Cardano term; both vanish only for a triple root, which is
    // then -b/3.
    u = Principalcuberoot(second);
  }
  answer = cardano_root(u, pover3) - b / 3.0;
}

void QuarticSolve(Complex /*a*/, Complex b, Complex c, Complex d, Complex* image) {
  Complex y;
  CubicSolveOne(-b, -4.0 * d, (4.0 * b) * d - c * c, y);
  if (c == kZero) {
    // Without a linear term the resolvent factors as (y - b)(y^2 - 4d): its
    // roots are b and +-2 sqrt(d) exactly. A y that is b only up to rounding
    // would give a tiny R and roots near 0, so such a y is made b exactly,
    // which takes the R = 0 branch. A y nearer to +-2 sqrt(d) is left alone.
    const Complex twice_root_d = 2.0 * Sqrt(d);
    const double to_b = (y - b).Magnitude();
    if (to_b < (y - twice_root_d).Magnitude() && to_b < (y + twice_root_d).Magnitude()) y = b;
  }
  QuarticFromResolvent(b, c, d, y, image);
}

}  // namespace quorimax
