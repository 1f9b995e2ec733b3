// The preimages the renderer solves: the explorer's map, but a degree-2
// square root without trigonometry. The explorer takes a square root as a
// modulus and a halved atan2 turned back by sin and cos (its pictures, the
// scenario corpus, keep those bits); the renderer takes the principal root
// by the half-angle formula, sqrt((|u| + |re|) / 2) and the other part from
// it, a few times faster and as exact, though not to the explorer's last
// bit. Degrees 3 and 4 solve as the explorer does.
#pragma once

#include <cmath>

#include "preimage_map.h"

namespace quorimax::render {

// The principal square root, real part >= 0, as Sqrt's angle halving
// gives it; the sign of an imaginary zero chooses the side as atan2 does.
// The modulus is taken as Sqrt takes it, so like Sqrt it holds for moduli
// from about 1e-150 to 1e150, far beyond where a flock goes.
[[gnu::always_inline]] inline Complex half_angle_sqrt(const Complex& u) {
  const double m = std::sqrt(u.re * u.re + u.im * u.im);
  const double r = std::sqrt(0.5 * (m + std::fabs(u.re)));
  if (r == 0.0) return u;
  const double other = 0.5 * u.im / r;
  return u.re >= 0.0 ? Complex(r, other) : Complex(std::fabs(other), std::copysign(r, u.im));
}

class RenderRoots {
 public:
  RenderRoots(int degree, const Complex& c, const Complex& k, const Complex& q)
      : degree_(degree), c_(c), map_(degree, c, k, q) {}

  // The degree preimages of w into image.
  [[gnu::always_inline]] void operator()(const Complex& w, Complex* image) const {
    if (degree_ == 2) {
      const Complex s = half_angle_sqrt(w - c_);
      image[0] = s;
      image[1] = -s;
      return;
    }
    map_(w, image);
  }

 private:
  int degree_;
  Complex c_;
  PreimageMap map_;
};

}  // namespace quorimax::render
