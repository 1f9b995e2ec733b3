// The image store: counting the hits of preimages, on screen in the colours
// already there, off screen in the panel's table of base pixels.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "frame.h"
#include "julia.h"
#include "memcheck.h"
#include "pc/console.h"
#include "stow.h"

namespace quorimax {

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

// Zoom 1's pixel, so that the table's counts do not depend on the zoom.
void count_in_table(Imagepair& p, Frame* fp, Vpixel*& hasharr, std::uint32_t& hashlen) {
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

namespace {

// Stow once the root is in place, through the frame.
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

}  // namespace quorimax
