// The image store: counting the hits of preimages, on screen in the colours
// already there, off screen in the panel's table of base pixels.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "frame.h"
#include "julia.h"
#include "memcheck.h"
#include "pc/console.h"

namespace {

Vpixel* allocate_slots(std::uint32_t slots) { return new (std::nothrow) Vpixel[slots]; }

bool is_prime(std::uint32_t n) {
  if (n < 2) return false;
  if (n % 2 == 0) return n == 2;
  for (std::uint32_t d = 3; d <= n / d; d += 2)
    if (n % d == 0) return false;
  return true;
}

// The first prime after twice n: the table roughly doubles and stays prime
// like the two start sizes.
std::uint32_t next_size(std::uint32_t n) {
  std::uint32_t size = 2 * n + 1;
  while (!is_prime(size)) ++size;
  return size;
}

// The first empty slot at or after the start slot, or hashlen when the
// probe comes back round (the table is full). Sets found when the pixel is
// already there.
std::uint32_t probe(const Vpixel* hasharr, std::uint32_t hashlen, const Vpixel& stow,
                    bool& found) {
  const std::uint32_t start = hashtable_start(stow.pixelx, stow.pixely, hashlen);
  std::uint32_t h = start;
  found = false;
  for (;;) {
    if (hasharr[h].hitcount == 0) return h;
    if (hasharr[h] == stow) {
      found = true;
      return h;
    }
    ++h;
    if (h == hashlen) h = 0;
    if (h == start) return hashlen;
  }
}

[[noreturn]] void table_full() {
  pc::printf("Hash table is full!\n");
  pc::printf("Press any key to exit program.\n");
  exit_after_key(1);
}

}  // namespace

Vpixel* (*hashtable_allocate)(std::uint32_t slots) = allocate_slots;

std::uint32_t hashtable_start(std::int16_t pixelx, std::int16_t pixely, std::uint32_t hashlen) {
  // A product, not a mix: (x, y), (y, x) and the sign changes share a start
  // slot and anything on an axis starts at 0; the probe sorts them out.
  // Two int16 factors always fit in 32 bits.
  const std::int32_t product = static_cast<std::int32_t>(pixelx) * pixely;
  return static_cast<std::uint32_t>(std::abs(product)) % hashlen;
}

bool hashtable_grow(Vpixel*& hasharr, std::uint32_t& hashlen) {
  if (hashlen > 0x7FFFFFFFu) return false;
  const std::uint32_t newlen = next_size(hashlen);
  Vpixel* grown = hashtable_allocate(newlen);
  if (grown == nullptr) return false;
  for (std::uint32_t i = 0; i < hashlen; ++i) {
    if (hasharr[i].hitcount == 0) continue;
    bool found;
    const std::uint32_t h = probe(grown, newlen, hasharr[i], found);
    grown[h] = hasharr[i];
  }
  delete[] hasharr;
  hasharr = grown;
  hashlen = newlen;
  return true;
}

namespace {

// The off-frame half of Stow: the pixel the point would have at zoom 1 is
// counted in the table, so the counts do not depend on the zoom. Kept out
// of line: most preimages land in the frame, and the loop over them stays
// small.
[[gnu::noinline]] void count_in_table(Imagepair& p, Frame* fp, Vpixel*& hasharr, std::uint32_t& hashlen) {
  Vpixel stow;
  fp->RealToBasePixel(p.root.re, p.root.im, stow.pixelx, stow.pixely);
  bool found;
  std::uint32_t h = probe(hasharr, hashlen, stow, found);
  while (h == hashlen) {
    if (!hashtable_grow(hasharr, hashlen)) table_full();
    h = probe(hasharr, hashlen, stow, found);
  }
  Vpixel& entry = hasharr[h];
  if (!found) {
    entry = stow;
    entry.hitcount = 1;
  } else {
    // Stored entries keep a count of at least 1: 0 marks an empty slot.
    const std::uint16_t ceiling = std::max<std::uint16_t>(fp->readmaxcolor(), 1);
    entry.hitcount = static_cast<std::uint16_t>(entry.hitcount + 1);
    if (entry.hitcount > ceiling) entry.hitcount = ceiling;
  }
  p.vpixel.hitcount = entry.hitcount;
}

// Stow once the root is in place.
void count_hit(Imagepair& p, Frame* fp, Vpixel*& hasharr, std::uint32_t& hashlen) {
  p.inframe = fp->RealToPixel(p.root.re, p.root.im, p.vpixel.pixelx, p.vpixel.pixely);
  if (p.inframe == 1) {
    // The screen is the counter: the colour already there, plus one.
    p.vpixel.hitcount = static_cast<std::uint16_t>(fp->readpixel(p.vpixel.pixelx, p.vpixel.pixely) + 1);
  } else {
    count_in_table(p, fp, hasharr, hashlen);
  }
  p.HitcountToColor();
}

// Frame::RealToPixel and readpixel for a whole loop of preimages, with what
// they need in locals: the preimages' pixels are int16 like the frame's
// bounds, and every store into one would make the compiler read the frame
// again for the next. The same arithmetic in the same order, so the same
// pixels; the bounds test is one unsigned comparison a coordinate.
class Pixelmap {
 public:
  explicit Pixelmap(const Frame& f)
      : cx_(f.cx), cy_(f.cy), scale_(f.scale), midx_(f.midx), midy_(f.midy), minx_(f.minx),
        miny_(f.miny), spanx_(static_cast<unsigned>(f.maxx - f.minx)),
        spany_(static_cast<unsigned>(f.maxy - f.miny)), pixels_(nullptr), width_(0) {
    // Reads go straight to memory only when the whole frame lies in view.
    const Display::Pixelview& v = f.view;
    if (v.pixels != nullptr && f.minx >= 0 && f.miny >= 0 && f.maxx < v.width && f.maxy < v.height) {
      pixels_ = v.pixels;
      width_ = v.width;
    }
  }
  // Empty frames (a bound below the other) are left to Frame itself.
  bool usable() const { return pixels_ != nullptr && static_cast<int>(spanx_) >= 0 && static_cast<int>(spany_) >= 0; }

  // Stores the pixel and, inside the frame, the hit count from the screen;
  // false when the point lies outside (the table counts it then).
  bool count(Imagepair& p) const {
    const double fx = (p.root.re - cx_) * scale_ + midx_;
    const double fy = midy_ - (p.root.im - cy_) * scale_;
    // Beyond the guard (or not a number) a point has no pixel: (0, 0).
    if (!(std::fabs(fx) <= kGuard) || !(std::fabs(fy) <= kGuard)) {
      p.vpixel.pixelx = 0;
      p.vpixel.pixely = 0;
      return false;
    }
    const int x = static_cast<std::int16_t>(fx);
    const int y = static_cast<std::int16_t>(fy);
    p.vpixel.pixelx = static_cast<std::int16_t>(x);
    p.vpixel.pixely = static_cast<std::int16_t>(y);
    if (static_cast<unsigned>(x - minx_) > spanx_ || static_cast<unsigned>(y - miny_) > spany_) return false;
    p.vpixel.hitcount = static_cast<std::uint16_t>(pixels_[y * width_ + x] + 1);
    return true;
  }

 private:
  static constexpr double kGuard = 32000.0;  // as Frame's
  double cx_, cy_, scale_, midx_, midy_;
  int minx_, miny_;
  unsigned spanx_, spany_;
  const std::uint8_t* pixels_;
  int width_;
};

}  // namespace

void Imagepair::Stow(const Complex& point, Frame* fp, Vpixel*& hasharr, std::uint32_t& hashlen) {
  root = point;
  count_hit(*this, fp, hasharr, hashlen);
}

void stow_roots(Imagepair* pairs, int count, Frame* fp, Vpixel*& hasharr, std::uint32_t& hashlen) {
  const Pixelmap map(*fp);
  if (!map.usable()) {
    for (int i = 0; i < count; ++i) count_hit(pairs[i], fp, hasharr, hashlen);
    return;
  }
  for (int i = 0; i < count; ++i) {
    Imagepair& p = pairs[i];
    p.inframe = map.count(p) ? 1 : 0;
    if (!p.inframe) count_in_table(p, fp, hasharr, hashlen);
    p.HitcountToColor();
  }
}

void Imagepair::Show(Frame* fp) {
  if (inframe) fp->pixel(vpixel.pixelx, vpixel.pixely, color);
}

int Imagepair_sort(const void* a, const void* b) {
  const unsigned ha = static_cast<const Imagepair*>(a)->vpixel.hitcount;
  const unsigned hb = static_cast<const Imagepair*>(b)->vpixel.hitcount;
  if (ha < hb) return -1;
  if (ha > hb) return 1;
  return 0;
}
