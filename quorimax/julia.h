// One Julia set panel: a polynomial map of degree 2, 3 or 4 drawn by inverse
// iteration, with its image store (on-screen hits in the screen's colours,
// off-screen hits in a hash table of base pixels) and its random parameters.
#pragma once

#include <cstdint>

#include "rcomplex.h"

namespace quorimax {

class Display;
class Frame;

// A pixel with a hit count. In the hash table a slot whose hitcount is 0 is
// empty: every stored entry has been hit at least once.
class Vpixel {
 public:
  std::int16_t pixelx;
  std::int16_t pixely;
  std::uint16_t hitcount;

  Vpixel() : pixelx(0), pixely(0), hitcount(0) {}
  // Compares the position only; the count is ignored.
  unsigned char operator==(const Vpixel& vp) const {
    return pixelx == vp.pixelx && pixely == vp.pixely;
  }
};

// One preimage with its pixel, the hit count found for it and its colour.
class Imagepair {
 public:
  Complex root;
  Vpixel vpixel;
  std::uint8_t inframe;
  std::int16_t color;

  Imagepair() : root(), vpixel(), inframe(0), color(0) {}

  // Records the point, finds its pixel and counts the hit: on screen in the
  // colour already there, off screen in the table (which grows when full).
  void Stow(const Complex& point, Frame* fp, Vpixel*& hasharr, std::uint32_t& hashlen);
  // Fifteen is the top, whatever the display offers: the 16 EGA/VGA colours.
  void HitcountToColor() { color = static_cast<std::int16_t>(vpixel.hitcount < 15 ? vpixel.hitcount : 15); }
  void Show(Frame* fp);
};

// Stows count preimages whose roots are already in place, in order, as
// Stow does each. Apart from the root formulas the loop is short, and one
// pixel's reads overlap the next one's.
void stow_roots(Imagepair* pairs, int count, Frame* fp, Vpixel*& hasharr, std::uint32_t& hashlen);

// Comparison for qsort: ascending vpixel.hitcount.
int Imagepair_sort(const void* a, const void* b);

// The off-screen hit table: an array of Vpixel slots, probed linearly from
// |x*y| mod length. hashtable_allocate makes an array of empty slots, or
// returns null when memory is short; it is a variable so that tests can make
// it fail.
extern Vpixel* (*hashtable_allocate)(std::uint32_t slots);
// Moves every entry into a table about twice as large (a prime). Returns
// false, leaving the table as it was, when the memory cannot be had.
bool hashtable_grow(Vpixel*& hasharr, std::uint32_t& hashlen);
// Where a base pixel's probe starts.
std::uint32_t hashtable_start(std::int16_t pixelx, std::int16_t pixely, std::uint32_t hashlen);

class Julia {
 public:
  Frame* frameptr;
  std::int16_t degree;
  Complex c;
  Complex k;
  Complex q;
  Complex* image;
  std::int16_t flockcount;
  Complex* flock;
  Imagepair* flockimage;
  Vpixel* hasharray;
  std::uint32_t hashlength;
  // The counting sort's scratch: an array of the same size as flockimage,
  // each entry's key and place among equal keys, and the count of each key
  // (all zero between sorts), then the counts of the keys of the back half
  // where a step counts the halves apart. Then the point the flock started
  // from (the stand-in for a point that went bad); the degree and flock
  // size the arrays were built for at the last Reset.
  static constexpr int kSortKeys = 258;  // hit counts 0 .. 256, and the bad points
  Imagepair* sortbuffer;
  std::uint32_t* sortkeys;
  int keycount[2 * kSortKeys];
  Complex seed;
  std::int16_t rundegree;
  std::int16_t runflockcount;

  Julia();
  ~Julia();
  Julia(const Julia&) = delete;
  Julia& operator=(const Julia&) = delete;

  void InstallDisplay(Display* dp);
  void Free();
  void Reset(unsigned char oneflag);
  void Update();
  void ComputeStow();
  void Sort();
  void ShowCopy();
  // The step's own halves of ComputeStow and Sort: ComputeStow with Sort's
  // keys found on the way (returns the highest key); the keys of the
  // stowed entries as Sort finds them (the same); the ordering by those
  // keys.
  int ComputeStowKeys();
  int KeyEntries();
  void Place(int highest);
  // Place and ShowCopy for the entries kept as the next flock alone: the
  // others stay unordered behind them.
  void PlaceShow(int highest);
  void Randomize();
  void Copyparams(const Julia& j);
  void Bump_c(const Complex& dc) { c += dc; }
  void Bump_k(const Complex& dk) { k += dk; }
  void Bump_q(const Complex& dq) { q += dq; }
  void Mult_flockcount(double mfc, double max);
  int Get_flockcount() const { return flockcount; }
  void Set_degree(int deg) { degree = static_cast<std::int16_t>(deg); }
  int Get_degree() const { return degree; }
  void Zoom(double mzs);
  void Pan(double dx, double dy);

  void JuliaFixed();
  void JuliaPreimage(const Complex& z);
  void JuliaFixed2();
  void JuliaPreimage2(const Complex& z);
  void JuliaFixed3();
  void JuliaPreimage3(const Complex& z);
  void JuliaFixed4();
  void JuliaPreimage4(const Complex& z);
};

// The explorer's random numbers, all from the run-time library's 15-bit
// generator.
int random(int n);               // 0 .. n-1
double randomreal();             // 0 .. 1, both ends reachable
double randomsignreal();         // -1 .. 1
Complex randomcomplex();         // a point of the closed unit disc
Complex randomunitcomplex();     // a point of the unit circle

}  // namespace quorimax
