#include "map.h"

#include <cmath>

namespace zolt {

namespace {

// The period of saw(). The program has always used this 10-digit value,
// not 2 pi to full precision; trails and their erasure depend on it.
constexpr double SAWPERIOD = 6.283185306;

// Depth of the nested sine for the flavors other than -1 and 1.
int nestdepth(int n) {
  if (n == 0) return 1;
  if (n >= 2) return n;
  return 0;  // -2 and below: plain sine
}

// The map's function F of one coordinate, as chosen by `flavor`.
double F(double v) {
  if (flavor == -1) return saw(v + saw(alpha * v));
  if (flavor == 1) {
    const double power = v > 0 ? std::pow(v, beta) : std::pow(-v, beta) + std::sin(alpha * v);
    return std::sin(power);
  }
  double w = v;
  for (int k = nestdepth(flavor); k > 0; --k) w = v + std::sin(alpha * w);
  return std::sin(w);
}

// A pixel coordinate as pair holds it. Values that do not fit in 16 bits
// (NaN, infinities, points far outside the window) are off every screen
// anyway; they become -1 so that show() leaves them out.
std::int16_t pixelcoordinate(double v) {
  const double truncated = std::trunc(v);
  if (!(truncated >= -32768.0 && truncated <= 32767.0)) return -1;
  return static_cast<std::int16_t>(truncated);
}

}  // namespace

// A triangle wave with the period, zeros and peaks of sine.
double saw(double x) {
  double q = x / SAWPERIOD;
  q = q - std::trunc(q);  // fractional part, sign kept: -1 < q < 1
  const double r = 4 * q;
  if (r < -3) return r + 4;
  if (r < -1) return -2 - r;
  if (r < 1) return r;
  if (r < 3) return 2 - r;
  return r - 4;
}

fpair move(fpair fp) {
  return {fp.x - h * F(fp.y), fp.y + h * F(fp.x)};
}

// World y grows upward, pixel y downward.
pair pixel(fpair fp) {
  return {pixelcoordinate((fp.x - lox) * maxx / (hix - lox)),
          pixelcoordinate((hiy - fp.y) * maxy / (hiy - loy))};
}

}  // namespace zolt
