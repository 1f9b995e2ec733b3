// Complex numbers of the Julia engine and the closed-form polynomial solvers
// behind the degree-3 and degree-4 maps.
#pragma once

#include <cmath>
#include <iosfwd>

namespace quorimax {

class Complex {
 public:
  double re;
  double im;

  Complex() : re(0.0), im(0.0) {}
  Complex(double ire, double iim) : re(ire), im(iim) {}
  Complex(double ire) : re(ire), im(0.0) {}  // NOLINT: a real is a complex
  Complex(const Complex&) = default;

  double get_re() const { return re; }
  double get_im() const { return im; }

  // The assignments hand back a copy of the new value, not a reference.
  Complex operator=(const Complex& u) {
    re = u.re;
    im = u.im;
    return *this;
  }
  Complex operator+=(const Complex& u) {
    re += u.re;
    im += u.im;
    return *this;
  }
  Complex operator*=(double f) {
    re *= f;
    im *= f;
    return *this;
  }
  Complex operator-() const { return Complex(-re, -im); }
  Complex operator~() const { return Complex(re, -im); }  // conjugate
  double Magnitude() const { return std::sqrt(im * im + re * re); }
};

inline Complex operator+(const Complex& u, const Complex& v) {
  return Complex(u.re + v.re, u.im + v.im);
}
inline Complex operator-(Complex u, Complex v) {
  return Complex(u.re - v.re, u.im - v.im);
}
inline Complex operator*(const Complex& u, const Complex& v) {
  return Complex(u.re * v.re - u.im * v.im, u.re * v.im + v.re * u.im);
}
inline Complex operator/(const Complex& u, const Complex& v) {
  const double d = v.im * v.im + v.re * v.re;
  const Complex n = u * ~v;
  return Complex(n.re / d, n.im / d);
}
inline Complex operator*(double f, const Complex& v) {
  return Complex(f * v.re, f * v.im);
}
inline Complex operator+(double f, const Complex& v) {
  return Complex(v.re + f, v.im);
}
inline Complex operator-(double f, const Complex& v) {
  return Complex(f - v.re, -v.im);
}
inline Complex operator/(const Complex& u, double f) {
  return Complex(u.re / f, u.im / f);
}
inline Complex operator/(double f, const Complex& v) {
  return Complex(f, 0.0) / v;
}
// Exact comparisons, no tolerance.
inline int operator==(const Complex& u, const Complex& v) {
  return u.re == v.re && u.im == v.im;
}
inline int operator!=(const Complex& u, const Complex& v) {
  return u.re != v.re || u.im != v.im;
}

// The roots are inline: every preimage takes one or more, and where they are
// inlined the compiler keeps their values in registers.

// Principal square root, cut along the negative real axis.
inline Complex Sqrt(const Complex& u) {
  if (u.re == 0.0 && u.im == 0.0) return u;
  const double m = std::sqrt(u.Magnitude());
  const double a = std::atan2(u.im, u.re) / 2.0;
  return Complex(m * std::cos(a), m * std::sin(a));
}

// The angle step between cube roots is two thirds of 3.1415926, the value of
// pi the program has always used, so the second and third roots sit about
// 4e-8 radians off the exact 120 degrees. Roots are picked by index, so the
// pictures depend on this.
constexpr double kThirdTurn = 2.0 * 3.1415926 / 3.0;
constexpr double kOneThird = 0.3333333333333333;

// The three cube roots, the principal one first, the others following it
// counter-clockwise.
inline void Cuberoot(const Complex& u, Complex& root0, Complex& root1, Complex& root2) {
  if (u.re == 0.0 && u.im == 0.0) {
    const Complex zero = u;
    root0 = zero;
    root1 = zero;
    root2 = zero;
    return;
  }
  const double m = std::pow(u.Magnitude(), kOneThird);
  double a = std::atan2(u.im, u.re) / 3.0;
  root0 = Complex(m * std::cos(a), m * std::sin(a));
  a = a + kThirdTurn;
  root1 = Complex(m * std::cos(a), m * std::sin(a));
  a = a + kThirdTurn;
  root2 = Complex(m * std::cos(a), m * std::sin(a));
}
// The first of them alone, formed as Cuberoot forms it.
inline Complex Principalcuberoot(const Complex& u) {
  if (u.re == 0.0 && u.im == 0.0) return u;
  const double m = std::pow(u.Magnitude(), kOneThird);
  const double a = std::atan2(u.im, u.re) / 3.0;
  return Complex(m * std::cos(a), m * std::sin(a));
}

// "re im" in the stream's current number format; reading takes two doubles.
std::ostream& operator<<(std::ostream& s, const Complex& u);
std::istream& operator>>(std::istream& s, Complex& u);

// True when both parts are finite numbers.
inline bool Isfinite(const Complex& u) { return std::isfinite(u.re) && std::isfinite(u.im); }

// Roots of the monic cubic z^3 + b z^2 + c z + d for b = 0: three roots into
// image[0..2].
void CubicSolveLeadZero(Complex b, Complex c, Complex d, Complex* image);
// One root of the monic cubic z^3 + b z^2 + c z + d, any b.
void CubicSolveOne(Complex b, Complex c, Complex d, Complex& answer);
// Roots of z^4 + a z^3 + b z^2 + c z + d for a = 0 (a is not read): four
// roots into image[0..3].
void QuarticSolve(Complex a, Complex b, Complex c, Complex d, Complex* image);
// Its last steps once y, a root of the resolvent cubic, is known: the four
// roots from R = sqrt(y - b). Inline: a degree-4 step runs it for every
// point.
// The four roots from R and the two parts under the last square roots.
inline void QuarticRoots(const Complex& R, const Complex& DE1, const Complex& DE2, Complex* image) {
  const Complex D = Sqrt(DE1 + DE2);
  const Complex E = Sqrt(DE1 - DE2);

  Complex imagebase = R / 2.0;
  image[0] = imagebase + D / 2.0;
  image[1] = imagebase - D / 2.0;
  imagebase = (-R) / 2.0;
  image[2] = imagebase + E / 2.0;
  image[3] = imagebase - E / 2.0;
}
inline void QuarticFromResolvent(Complex b, Complex c, Complex d, Complex y, Complex* image) {
  const Complex R = Sqrt(-b + y);

  Complex DE1, DE2;
  if (R != Complex(0.0)) {
    DE1 = (-R) * R - 2.0 * b;
    DE2 = (-2.0 * c) / R;
  } else {
    DE1 = -2.0 * b;
    DE2 = 2.0 * Sqrt(y * y - 4.0 * d);
  }
  QuarticRoots(R, DE1, DE2, image);
}

}  // namespace quorimax
