// The explorer's random numbers.
#include <cmath>
#include <cstdint>

#include "julia.h"
#include "pc/system.h"

namespace quorimax {

namespace {

// A full turn is 2 x 3.1415926 here, the value of pi the program has always
// used; the random parameters of a saved session depend on it.
constexpr double kPi = 3.1415926;

}  // namespace

int random(int n) {
  // Scaled in 32 bits, as r * n / 32768 with r a 15-bit value.
  return static_cast<int>(static_cast<std::int32_t>(pc::rand15()) * static_cast<std::int32_t>(n) /
                          32768);
}

// 9999 steps, so that both 0.0 and 1.0 come up.
double randomreal() { return random(10000) / 9999.0; }

double randomsignreal() { return randomreal() * 2.0 - 1.0; }

Complex randomunitcomplex() {
  const double t = randomreal() * 2.0 * kPi;
  return Complex(std::cos(t), std::sin(t));
}

Complex randomcomplex() {
  const double t = randomreal() * 2.0 * kPi;
  const double r = randomreal();
  return r * Complex(std::cos(t), std::sin(t));
}

}  // namespace quorimax
