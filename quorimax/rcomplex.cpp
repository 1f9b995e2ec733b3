// Complex arithmetic that is not inline: modulus, roots and the text form.
#include "rcomplex.h"

#include <cmath>
#include <istream>
#include <ostream>

namespace quorimax {

namespace {

// The angle step between cube roots is two thirds of 3.1415926, the value of
// pi the program has always used, so the second and third roots sit about
// 4e-8 radians off the exact 120 degrees. Roots are picked by index, so the
// pictures depend on this.
constexpr double kThirdTurn = 2.0 * 3.1415926 / 3.0;
constexpr double kOneThird = 0.3333333333333333;

}  // namespace

Complex Sqrt(const Complex& u) {
  if (u.re == 0.0 && u.im == 0.0) return u;
  const double m = std::sqrt(u.Magnitude());
  const double a = std::atan2(u.im, u.re) / 2.0;
  return Complex(m * std::cos(a), m * std::sin(a));
}

void Cuberoot(const Complex& u, Complex& root0, Complex& root1, Complex& root2) {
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

std::ostream& operator<<(std::ostream& s, const Complex& u) {
  s << u.re << " " << u.im;
  return s;
}

std::istream& operator>>(std::istream& s, Complex& u) {
  s >> u.re >> u.im;
  return s;
}

}  // namespace quorimax
