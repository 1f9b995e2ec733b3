// The inverse-iteration step: every flock point's preimages are solved and
// counted, ordered by hit count, and the least hit ones are painted and
// become the next flock.
#include <algorithm>
#include <cstring>
#include <utility>

#include "frame.h"
#include "julia.h"
#include "preimage_map.h"
#include "stow.h"

namespace quorimax {

namespace {

// Hit counts run 1 .. 256 (a colour 0 .. 255 plus one); one more key takes
// the preimages that are no numbers, which go last.
constexpr int kBadPointKey = Julia::kSortKeys - 1;
// A sort key holds the key in its low bits and the entry's place among
// equal keys above them. A key of the back half counted apart is offset by
// kSortKeys: its first place is that of its key plus the key's count in
// the front half.
constexpr int kKeyBits = 10;
static_assert(2 * Julia::kSortKeys <= 1 << kKeyBits);
constexpr std::uint32_t kKeyMask = (1u << kKeyBits) - 1;

// A pixel in the frame was reached by a finite number.
int sort_key(const Imagepair& p) {
  if (!p.inframe && !Isfinite(p.root)) return kBadPointKey;
  return std::min<int>(p.vpixel.hitcount, kBadPointKey - 1);
}

// ComputeStowKeys' loop for degree D, or any degree d when D is 0.
template <int D>
int stow_keyed(Julia& j, const Pixelmap& map, int d) {
  if (D != 0) d = D;
  Frame* const fp = j.frameptr;
  Imagepair* const entries = j.flockimage;
  std::uint32_t* const keys = j.sortkeys;
  int* const counts = j.keycount;
  const Complex* const points = j.flock;
  const int total = d * j.runflockcount;
  int highest = -1;
  // Counts the entry's hit and gives its colour and its sort key.
  const auto hit_key = [&](Imagepair& p) {
    int key;
    if (map.count(p)) {
      p.inframe = 1;
      key = p.vpixel.hitcount;  // a colour plus one: at most 256
    } else {
      p.inframe = 0;
      count_in_table(p, fp, j.hasharray, j.hashlength);
      key = sort_key(p);
    }
    p.HitcountToColor();
    return key;
  };
  // The roots of the whole flock first, in a loop of their own, then the
  // keys in a loop of theirs: found in the shadow of the solvers' long
  // chains of dependent steps, they slowed the roots more than they gained.
  if constexpr (D == 2) {
    // A square root is short: PreimageMap's formula without the set-up of
    // its other maps.
    const Complex c = j.c;
    for (int e = 0, i = 0; e < total; e += 2, ++i) {
      const Complex s = Sqrt(points[i] - c);
      entries[e].root = s;
      entries[e + 1].root = -s;
    }
  } else {
    const PreimageMap solve(j);
    for (int e = 0, i = 0; e < total; e += d, ++i) {
      Complex roots[4];  // the most any map has
      solve(points[i], roots);
      for (int r = 0; r < d; ++r) entries[e + r].root = roots[r];
    }
  }
  for (int e = 0; e < total; ++e) keys[e] = static_cast<std::uint32_t>(hit_key(entries[e]));
  // Most preimages hit pixels of a few colours, and each increment of a
  // key's count waits for the one before: the front half and the back half
  // are counted in two chains side by side, the back one's keys offset to
  // their own counts. An odd last entry ends the back half.
  const int half = total / 2;
  int* const back = counts + Julia::kSortKeys;
  const auto count_back = [&](int e) {
    const std::uint32_t key = keys[e];
    keys[e] = (key + Julia::kSortKeys) | static_cast<std::uint32_t>(back[key]++) << kKeyBits;
    highest = std::max(highest, static_cast<int>(key));
  };
  for (int e = 0; e < half; ++e) {
    const std::uint32_t key = keys[e];
    keys[e] = key | static_cast<std::uint32_t>(counts[key]++) << kKeyBits;
    highest = std::max(highest, static_cast<int>(key));
    count_back(half + e);
  }
  if (total % 2 != 0) count_back(total - 1);
  return highest;
}

}  // namespace

void Julia::Update() {
  // Nothing to count or draw in without a view.
  if (frameptr == nullptr) return;
  // The screen is read directly for the one step: the display may change
  // its memory (a mode change) between steps.
  frameptr->viewscreen();
  PlaceShow(ComputeStowKeys());
  frameptr->unviewscreen();
}

// All the roots first, then all the counting, in the same order as one Stow
// after each solve: counting reads the screen and the table, which only
// ShowCopy and counting itself change. Apart, each loop runs at its own
// pace: the counting is one short loop over all the preimages.
void Julia::ComputeStow() {
  Imagepair* const entries = flockimage;
  const int d = rundegree;
  const int points = runflockcount;
  const PreimageMap solve(*this);
  for (int i = 0; i < points; ++i) {
    solve(flock[i], image);
    for (int j = 0; j < d; ++j) entries[d * i + j].root = image[j];
  }
  stow_roots(entries, d * points, frameptr, hasharray, hashlength);
}

// ComputeStow with the sort keys of Sort found on the way; returns the
// highest key. The hits are counted in the order of ComputeStow, and all
// they read and write is the same; the places among equal keys are counted
// after all the hits.
int Julia::ComputeStowKeys() {
  const Pixelmap map(*frameptr);
  if (!map.usable()) {
    ComputeStow();
    return KeyEntries();
  }
  // A fixed degree unrolls the loops over a point's preimages.
  switch (rundegree) {
    case 2: return stow_keyed<2>(*this, map, 2);
    case 3: return stow_keyed<3>(*this, map, 3);
    case 4: return stow_keyed<4>(*this, map, 4);
    default: return stow_keyed<0>(*this, map, rundegree);
  }
}

int Julia::KeyEntries() {
  const int total = rundegree * runflockcount;
  const Imagepair* const entries = flockimage;
  std::uint32_t* const keys = sortkeys;
  int* const counts = keycount;
  int highest = -1;
  for (int i = 0; i < total; ++i) {
    const int key = sort_key(entries[i]);
    keys[i] = static_cast<std::uint32_t>(key) | static_cast<std::uint32_t>(counts[key]++) << kKeyBits;
    highest = std::max(highest, key);
  }
  return highest;
}

// Ascending hit count by a stable counting sort (the order among equal
// counts is free; this one keeps the order of ComputeStow). Preimages that
// are not finite numbers go after all the others, so they are kept only when
// nothing else is left. Its cost follows the number of entries: one pass
// finds each entry's key and place among its equals, the keys up to the
// highest found get their first places, and one pass moves the entries
// there.
void Julia::Sort() { Place(KeyEntries()); }

namespace {

// Each key's first place in the order, from the counts of the keys up to
// the highest found, which are cleared for the next sort; and the first
// place of its entries in the back half, where they were counted apart.
// Counts start at 1, but the few keys below the lowest cost less than
// finding it.
void first_places(int* counts, int highest, int* first) {
  int* const back = counts + Julia::kSortKeys;
  int place = 0;
  for (int key = 0; key <= highest; ++key) {
    first[key] = place;
    first[Julia::kSortKeys + key] = place + counts[key];
    place += counts[key] + back[key];
    counts[key] = 0;
    back[key] = 0;
  }
}

// The shown pixels go to the screen in one call for any flock the grid
// allows (200 at most), so the screen changes once a step.
class Painter {
 public:
  explicit Painter(Frame* fp) : fp_(fp), next_(spots_) {}
  ~Painter() {
    if (next_ != spots_) flush();
  }
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  void paint(const Imagepair& p) {
    next_[0] = p.vpixel.pixelx;
    next_[1] = p.vpixel.pixely;
    next_[2] = static_cast<std::uint8_t>(p.color);
    next_ += 3;
    if (next_ == spots_ + 3 * kBatch) flush();
  }

 private:
  void flush() {
    fp_->pixels(spots_, static_cast<int>(next_ - spots_) / 3);
    next_ = spots_;
  }

  static constexpr int kBatch = 256;
  Frame* fp_;
  int spots_[3 * kBatch];
  // Where the next spot goes: a pointer, which the stores of the spots'
  // ints cannot change, so it stays in a register through the loop.
  int* next_;
};

// A point that overflowed would poison every later step: start that one
// over from the seed instead. A pixel in the frame was reached by a finite
// number.
Complex next_point(const Imagepair& p, const Complex& restart) {
  return p.inframe || Isfinite(p.root) ? p.root : restart;
}

}  // namespace

void Julia::Place(int highest) {
  // The arrays in locals: the stores below could otherwise be this
  // object's own members, for all the compiler knows, and every pass would
  // read the pointers again.
  const int total = rundegree * runflockcount;
  const Imagepair* const entries = flockimage;
  Imagepair* const sorted = sortbuffer;
  const std::uint32_t* const keys = sortkeys;
  int first[2 * kSortKeys];
  first_places(keycount, highest, first);
  for (int i = 0; i < total; ++i) {
    const std::uint32_t k = keys[i];
    // Whole entries, padding and all: two wide moves instead of a field
    // at a time.
    std::memcpy(static_cast<void*>(&sorted[first[k & kKeyMask] + static_cast<int>(k >> kKeyBits)]), &entries[i],
                sizeof(Imagepair));
  }
  std::swap(flockimage, sortbuffer);
}

// Place and ShowCopy at once, for the kept entries alone: only the front of
// the order becomes the flock and is painted, so the rest is not moved. The
// kept entries are painted in the order they were counted, not in their
// sorted order; the screen is the same, as two entries on one pixel read the
// same colour there and are painted with it.
void Julia::PlaceShow(int highest) {
  const Imagepair* const entries = flockimage;
  Imagepair* const sorted = sortbuffer;
  const std::uint32_t* const keys = sortkeys;
  Complex* const points = flock;
  const Complex restart = seed;
  const int total = rundegree * runflockcount;
  const int kept = runflockcount;
  int first[2 * kSortKeys];
  first_places(keycount, highest, first);
  Painter painter(frameptr);
  for (int i = 0; i < total; ++i) {
    const std::uint32_t k = keys[i];
    const int at = first[k & kKeyMask] + static_cast<int>(k >> kKeyBits);
    if (at >= kept) continue;
    const Imagepair& p = entries[i];
    std::memcpy(static_cast<void*>(&sorted[at]), &p, sizeof(Imagepair));
    points[at] = next_point(p, restart);
    if (p.inframe) painter.paint(p);
  }
  std::swap(flockimage, sortbuffer);
}

void Julia::ShowCopy() {
  // In order: the screen changes as that many calls of pixel would make it.
  Painter painter(frameptr);
  const Imagepair* const entries = flockimage;
  Complex* const points = flock;
  const Complex restart = seed;
  const int count = runflockcount;
  for (int i = 0; i < count; ++i) {
    const Imagepair& p = entries[i];
    if (p.inframe) painter.paint(p);
    points[i] = next_point(p, restart);
  }
}

}  // namespace quorimax
