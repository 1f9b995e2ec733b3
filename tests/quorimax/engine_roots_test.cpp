// The roots the explorer computes, against the formulas as they were before
// each root was computed only where it is read: bit for bit, on flock points
// recorded from running panels of every degree and on the inputs where the
// solvers branch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine_memory_display.h"
#include "frame.h"
#include "julia.h"
#include "pc/system.h"
#include "preimage_map.h"
#include "rcomplex.h"

namespace quorimax {
namespace {

// The reference: the roots and solvers as they were, every cube root of
// both Cardano terms computed.
namespace reference {

Complex sqrt_of(const Complex& u) {
  if (u.re == 0.0 && u.im == 0.0) return u;
  const double m = std::sqrt(u.Magnitude());
  const double a = std::atan2(u.im, u.re) / 2.0;
  return Complex(m * std::cos(a), m * std::sin(a));
}

void cube_roots(const Complex& u, Complex& root0, Complex& root1, Complex& root2) {
  if (u.re == 0.0 && u.im == 0.0) {
    const Complex zero = u;
    root0 = zero;
    root1 = zero;
    root2 = zero;
    return;
  }
  const double m = std::pow(u.Magnitude(), 0.3333333333333333);
  double a = std::atan2(u.im, u.re) / 3.0;
  const double step = 2.0 * 3.1415926 / 3.0;
  root0 = Complex(m * std::cos(a), m * std::sin(a));
  a = a + step;
  root1 = Complex(m * std::cos(a), m * std::sin(a));
  a = a + step;
  root2 = Complex(m * std::cos(a), m * std::sin(a));
}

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

void cubic_lead_zero(Complex b, Complex c, Complex d, Complex* image) {
  const Complex pover3 = (3.0 * c) / 9.0;
  const Complex qover2 = (27.0 * d + (-9.0 * b) * c) / 54.0;
  const Complex SqrtR = sqrt_of(pover3 * pover3 * pover3 + qover2 * qover2);

  Complex cand[6];
  const Complex first = -qover2 + SqrtR;
  const Complex second = -qover2 - SqrtR;
  cube_roots(first, image[0], cand[1], cand[2]);
  cube_roots(second, cand[3], cand[4], cand[5]);

  if (image[0] == kZero || second_term_carries(pover3, first, second)) {
    // The cube roots of -q/2 - sqrt(R) carry the whole solution (for
    // z^3 + d they are the cube roots of -d), principal one first. When
    // they vanish too the cubic is z^3 and all three roots are 0.
    image[0] = cardano_root(cand[3], pover3);
    image[1] = cardano_root(cand[4], pover3);
    image[2] = cardano_root(cand[5], pover3);
    return;
  }

  int index1 = 1;
  while (index1 < 6 && cand[index1] == image[0]) ++index1;
  int index2 = index1 + 1;
  while (index2 < 6 && (cand[index2] == image[0] || cand[index2] == cand[index1])) ++index2;
  // The principal cube root is nonzero here, so its three cube roots are
  // distinct and both indices are found; the guards only keep them in range.
  if (index1 > 5) index1 = 1;
  if (index2 > 5) index2 = 2;

  image[0] = cardano_root(image[0], pover3);
  image[1] = cardano_root(cand[index1], pover3);
  image[2] = cardano_root(cand[index2], pover3);
}

void cubic_one(Complex b, Complex c, Complex d, Complex& answer) {
  const Complex pover3 = (3.0 * c - b * b) / 9.0;
  const Complex qover2 = (((2.0 * b) * b) * b - (9.0 * b) * c + 27.0 * d) / 54.0;
  const Complex SqrtR = sqrt_of(pover3 * pover3 * pover3 + qover2 * qover2);

  const Complex first = -qover2 + SqrtR;
  const Complex second = -qover2 - SqrtR;
  Complex u, root1, root2;
  cube_roots(first, u, root1, root2);
  if (u == kZero || second_term_carries(pover3, first, second)) {
    // The other Cardano term; both vanish only for a triple root, which is
    // then -b/3.
    cube_roots(second, u, root1, root2);
  }
  answer = cardano_root(u, pover3) - b / 3.0;
}

void quartic(Complex /*a*/, Complex b, Complex c, Complex d, Complex* image) {
  Complex y;
  cubic_one(-b, -4.0 * d, (4.0 * b) * d - c * c, y);
  if (c == kZero) {
    // Without a linear term the resolvent factors as (y - b)(y^2 - 4d): its
    // roots are b and +-2 sqrt(d) exactly. A y that is b only up to rounding
    // would give a tiny R and roots near 0, so such a y is made b exactly,
    // which takes the R = 0 branch. A y nearer to +-2 sqrt(d) is left alone.
    const Complex twice_root_d = 2.0 * sqrt_of(d);
    const double to_b = (y - b).Magnitude();
    if (to_b < (y - twice_root_d).Magnitude() && to_b < (y + twice_root_d).Magnitude()) y = b;
  }
  const Complex R = sqrt_of(-b + y);

  Complex DE1, DE2;
  if (R != kZero) {
    DE1 = (-R) * R - 2.0 * b;
    DE2 = (-2.0 * c) / R;
  } else {
    DE1 = -2.0 * b;
    DE2 = 2.0 * sqrt_of(y * y - 4.0 * d);
  }
  const Complex D = sqrt_of(DE1 + DE2);
  const Complex E = sqrt_of(DE1 - DE2);

  Complex imagebase = R / 2.0;
  image[0] = imagebase + D / 2.0;
  image[1] = imagebase - D / 2.0;
  imagebase = (-R) / 2.0;
  image[2] = imagebase + E / 2.0;
  image[3] = imagebase - E / 2.0;
}

void preimages(const Julia& j, const Complex& w, Complex* image) {
  switch (j.degree) {
    case 2: {
      const Complex s = sqrt_of(w - j.c);
      image[0] = s;
      image[1] = -s;
      return;
    }
    case 3: return cubic_lead_zero(Complex(0.0), j.k, j.c - w, image);
    case 4: return quartic(Complex(0.0), j.q, j.k, j.c - w, image);
    default: return;
  }
}

}  // namespace reference

struct MapCase {
  const char* name;
  int degree;
  Complex c, k, q;
};

// Connected and dust-like sets of each degree, and the maps without a
// linear term, where the solvers take their rare branches for many points.
const MapCase kMaps[] = {
    {"quadratic", 2, {-0.12, 0.75}, {}, {}},
    {"quadratic dust", 2, {0.4, 0.3}, {}, {}},
    {"cubic", 3, {0.1, 0.4}, {-0.3, 0.2}, {}},
    {"cubic dust", 3, {0.6, -0.5}, {0.4, 0.1}, {}},
    {"cubic without k", 3, {0.3, 0.2}, {0.0, 0.0}, {}},
    {"quartic", 4, {-0.054033, 0.22306034}, {-0.00555353, -0.644392}, {-0.7, 0.4}},
    {"quartic without k", 4, {0.2, -0.1}, {0.0, 0.0}, {-0.5, 0.3}},
    {"quartic without q", 4, {0.1, 0.3}, {0.4, -0.2}, {0.0, 0.0}},
};

// The same bits in every part, but for the bits of a number that is no
// number: which of two such operands an instruction passes on is the
// compiler's choice, so only that a part is one can be held to.
bool same_part(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool same_bits(const Complex* a, const Complex* b, int n) {
  for (int i = 0; i < n; ++i)
    if (!same_part(a[i].re, b[i].re) || !same_part(a[i].im, b[i].im)) return false;
  return true;
}

std::string shown(const Complex* z, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += " (" + std::to_string(z[i].re) + ", " + std::to_string(z[i].im) + ")";
  return s;
}

void set_map(Julia& j, const MapCase& m) {
  j.Set_degree(m.degree);
  j.c = m.c;
  j.k = m.k;
  j.q = m.q;
}

// The flock points of 300 steps of a running panel, zoomed in a little so
// that its table takes part as well.
std::vector<Complex> recorded_points(const MapCase& m) {
  ViewedDisplay display;
  Julia j;
  j.InstallDisplay(&display);
  j.frameptr->Set(110, 10, 310, 210);
  set_map(j, m);
  j.flockcount = 30;
  pc::srand15(11);
  j.Reset(0);
  j.Zoom(0.5);
  std::vector<Complex> points;
  for (int step = 0; step < 300; ++step) {
    points.insert(points.end(), j.flock, j.flock + j.runflockcount);
    j.Update();
  }
  return points;
}

// Inputs on which the solvers branch: the map's own constant (the Cardano
// term vanishes), zero, points far out and numbers that are no numbers.
std::vector<Complex> edge_points(const MapCase& m) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  return {m.c, Complex(0.0), Complex(-0.0, 0.0), Complex(1e-300, -1e-300), Complex(1e300, 1e300),
          Complex(inf, 0.0), Complex(nan, 1.0), -m.c, m.c + Complex(1e-17, 0.0)};
}

TEST(EngineRoots, EveryDegreeGivesTheFormerRootsBitForBit) {
  for (const MapCase& m : kMaps) {
    Julia j;
    set_map(j, m);
    const PreimageMap solve(j);
    std::vector<Complex> points = recorded_points(m);
    ASSERT_GT(points.size(), 1000u) << m.name;
    const std::vector<Complex> edges = edge_points(m);
    points.insert(points.end(), edges.begin(), edges.end());
    int checked = 0;
    for (const Complex& w : points) {
      Complex expected[4], mapped[4], engine[4];
      reference::preimages(j, w, expected);
      solve(w, mapped);
      j.image = engine;
      j.JuliaPreimage(w);
      j.image = nullptr;
      ASSERT_TRUE(same_bits(expected, mapped, m.degree))
          << m.name << " at " << w.re << " " << w.im << ":" << shown(expected, m.degree) << " against"
          << shown(mapped, m.degree);
      ASSERT_TRUE(same_bits(expected, engine, m.degree)) << m.name << " at " << w.re << " " << w.im;
      ++checked;
    }
    EXPECT_EQ(checked, static_cast<int>(points.size()));
  }
}

// The fixed points seed every flock: the solvers the restart uses, against
// the former ones on the same maps.
TEST(EngineRoots, FixedPointsAreTheFormerOnes) {
  for (const MapCase& m : kMaps) {
    Julia j;
    set_map(j, m);
    Complex expected[4], engine[4];
    switch (m.degree) {
      case 3: reference::cubic_lead_zero(Complex(0.0), m.k - Complex(1.0), m.c, expected); break;
      case 4: reference::quartic(Complex(0.0), m.q, m.k - Complex(1.0), m.c, expected); break;
      default: {
        const Complex t = 0.5 * reference::sqrt_of(1.0 - 4.0 * m.c);
        expected[0] = 0.5 - t;
        expected[1] = 0.5 + t;
      }
    }
    j.image = engine;
    j.JuliaFixed();
    j.image = nullptr;
    EXPECT_TRUE(same_bits(expected, engine, m.degree)) << m.name;
  }
}

}  // namespace
}  // namespace quorimax
