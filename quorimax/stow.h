// The image store's steps for one preimage, for the loops that count a
// whole flock's preimages at a time (stow_roots, Julia::Update).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "frame.h"
#include "julia.h"

namespace quorimax {

// The off-frame half of Stow: the pixel the point would have at zoom 1 is
// counted in the table, so the counts do not depend on the zoom. Out of
// line: most preimages land in the frame, and the loops over them stay
// small.
[[gnu::noinline]] void count_in_table(Imagepair& p, Frame* fp, Vpixel*& hasharr, std::uint32_t& hashlen);

// Frame::RealToPixel and readpixel for a whole loop of preimages, with what
// they need in locals: the preimages' pixels are int16 like the frame's
// bounds, and every store into one would make the compiler read the frame
// again for the next. The same arithmetic in the same order, so the same
// pixels.
class Pixelmap {
 public:
  explicit Pixelmap(const Frame& f)
      : cx_(f.cx), cy_(f.cy), step_(f.scale), midx_(f.midx), midy_(f.midy), minx_(f.minx), miny_(f.miny),
        maxx_(f.maxx), maxy_(f.maxy), pixels_(nullptr), width_(0) {
    // Reads go straight to memory only when the whole frame lies in view
    // (and a row step fits an int16, for the lanes; and the view inside the
    // guard, which count's test of the frame then implies).
    const Display::Pixelview& v = f.view;
    if (v.pixels != nullptr && f.minx >= 0 && f.miny >= 0 && f.maxx < v.width && f.maxy < v.height &&
        v.width <= Frame::kGuard && v.height <= Frame::kGuard) {
      pixels_ = v.pixels;
      width_ = v.width;
    }
#if defined(__SSE2__)
    centre_ = _mm_setr_pd(cx_, cy_);
    scale_ = _mm_setr_pd(step_, -step_);
    mid_ = _mm_setr_pd(midx_, midy_);
    magnitude_ = _mm_castsi128_pd(_mm_set1_epi64x(INT64_MAX));
    guard_ = _mm_set1_pd(Frame::kGuard);
    below_ = _mm_setr_epi32(minx_ - 1, miny_ - 1, 0, 0);
    above_ = _mm_setr_epi32(maxx_ + 1, maxy_ + 1, 0, 0);
    rowstep_ = _mm_setr_epi16(1, static_cast<std::int16_t>(width_), 0, 0, 0, 0, 0, 0);
#endif
  }
  // Empty frames (a bound below the other) are left to Frame itself.
  bool usable() const { return pixels_ != nullptr && minx_ <= maxx_ && miny_ <= maxy_; }

  // Stores the pixel and, inside the frame, the hit count from the screen;
  // false when the point lies outside (the table counts it then).
  bool count(Imagepair& p) const {
#if defined(__SSE2__)
    // Both coordinates in the two lanes of one register: each lane does the
    // scalar formula's operations in its order (y's minus as a plus of the
    // negated product, which rounds the same), so the pixels are the same.
    const __m128d f = _mm_add_pd(mid_, _mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(&p.root.re), centre_), scale_));
    // Truncated, as the casts do. The frame lies in the view and the view
    // inside the guard, so a pixel in the frame passed the guard; a number
    // beyond it (or none) truncates beyond the frame or to INT32_MIN: the
    // frame test alone finds the usual case, a point in the frame.
    const __m128i xy = _mm_cvttpd_epi32(f);
    const __m128i in = _mm_and_si128(_mm_cmpgt_epi32(xy, below_), _mm_cmplt_epi32(xy, above_));
    if ((_mm_movemask_ps(_mm_castsi128_ps(in)) & 3) != 3) return off_frame(f, xy, p);
    const __m128i xy16 = store_pixel(xy, p);
    const int at = _mm_cvtsi128_si32(_mm_madd_epi16(xy16, rowstep_));  // x + y * width
    p.vpixel.hitcount = static_cast<std::uint16_t>(pixels_[at] + 1);
    return true;
#else
    const double fx = (p.root.re - cx_) * step_ + midx_;
    const double fy = midy_ - (p.root.im - cy_) * step_;
    // Beyond the guard (or not a number) a point has no pixel: (0, 0).
    if (!(std::fabs(fx) <= Frame::kGuard) || !(std::fabs(fy) <= Frame::kGuard)) {
      p.vpixel.pixelx = 0;
      p.vpixel.pixely = 0;
      return false;
    }
    const int x = static_cast<std::int16_t>(fx);
    const int y = static_cast<std::int16_t>(fy);
    p.vpixel.pixelx = static_cast<std::int16_t>(x);
    p.vpixel.pixely = static_cast<std::int16_t>(y);
    if (x < minx_ || x > maxx_ || y < miny_ || y > maxy_) return false;
    p.vpixel.hitcount = static_cast<std::uint16_t>(pixels_[y * width_ + x] + 1);
    return true;
#endif
  }

 private:
#if defined(__SSE2__)
  // The pair as two int16, pixelx then pixely as Vpixel has them.
  static __m128i store_pixel(__m128i xy, Imagepair& p) {
    const __m128i xy16 = _mm_packs_epi32(xy, xy);
    const int packed = _mm_cvtsi128_si32(xy16);
    std::memcpy(&p.vpixel.pixelx, &packed, 2 * sizeof(std::int16_t));
    return xy16;
  }
  // A point outside the frame keeps its pixel; beyond the guard (or not a
  // number) it has none: (0, 0).
  bool off_frame(__m128d f, __m128i xy, Imagepair& p) const {
    if (_mm_movemask_pd(_mm_cmple_pd(_mm_and_pd(f, magnitude_), guard_)) != 3) {
      p.vpixel.pixelx = 0;
      p.vpixel.pixely = 0;
    } else {
      store_pixel(xy, p);
    }
    return false;
  }
  __m128d centre_, scale_, mid_, magnitude_, guard_;
  __m128i below_, above_, rowstep_;
#endif
  double cx_, cy_, step_, midx_, midy_;
  int minx_, miny_, maxx_, maxy_;
  const std::uint8_t* pixels_;
  int width_;
};

}  // namespace quorimax
