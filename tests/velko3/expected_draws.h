// What velko3's random draws should come to, worked out here straight from
// the machine's 15-bit generator, in the order the program draws them. The
// tests seed the generator, take the expectation, seed it again and let the
// program draw.
#pragma once

#include <cstdint>

#include "pc/system.h"

namespace velko3::expected {

// A random curve: a, b, k, then either the fixed step or a random one, then
// whether it rolls on the other side of the fixed circle.
struct Curve {
  double a, b, k, dt;
  bool other_side;
};

inline Curve next_curve() {
  Curve curve{};
  curve.a = pc::rand15() / 32768.0 * 3.0 + 0.2;
  curve.b = pc::rand15() / 32768.0 * 2.0 + 0.2;
  curve.k = pc::rand15() / 32768.0 * 3.0 + 0.2;
  curve.dt = 0.2;
  if (pc::rand15() * 2 / 32768 != 1) curve.dt = pc::rand15() / 32768.0 * 4.0;
  curve.other_side = pc::rand15() * 2 / 32768 == 1;
  return curve;
}

// A VGA palette: for red, green and blue in turn a start and an end level
// (bit 2 set), and the whole step from one colour to the next.
struct Ramp {
  int start[3], step[3];

  // The six-bit DAC level of a colour's channel (0 red, 1 green, 2 blue).
  int level(int colour, int channel) const {
    return (start[channel] + colour * step[channel]) >> 2;
  }
};

inline Ramp next_ramp() {
  Ramp ramp{};
  for (int channel = 0; channel < 3; ++channel) {
    ramp.start[channel] = (pc::rand15() * 256 / 32768) | 4;
    const int end = (pc::rand15() * 256 / 32768) | 4;
    ramp.step[channel] = (end - ramp.start[channel]) / 15;
  }
  return ramp;
}

// The machine shows a six-bit DAC level in the top six bits of each byte of
// a 0xRRGGBB colour; channel 0 is red, 1 green, 2 blue.
inline int dac_level(std::uint32_t rgb, int channel) {
  return static_cast<int>((rgb >> (16 - 8 * channel)) & 0xFF) >> 2;
}

}  // namespace velko3::expected
