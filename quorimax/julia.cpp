// The Julia set object: parameters, restart from the fixed points, and the
// inverse-iteration step.
#include "julia.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "frame.h"
#include "memcheck.h"

namespace {

constexpr std::uint32_t kGridTableLength = 1777;    // prime
constexpr std::uint32_t kSingleTableLength = 15991;  // prime
constexpr int kMaxMapDegree = 4;
// Hit counts run 1 .. 256 (a colour 0 .. 255 plus one); one more key takes
// the preimages that are no numbers, which go last.
constexpr int kBadPointKey = Julia::kSortKeys - 1;
// A sort key holds the key in its low bits and the entry's place among
// equal keys above them.
constexpr int kKeyBits = 9;
constexpr std::uint32_t kKeyMask = (1u << kKeyBits) - 1;

}  // namespace

Julia::Julia()
    : frameptr(nullptr),
      degree(4),
      c(-0.054033, 0.22306034),
      k(-0.00555353, -0.644392),
      q(-0.7, 0.4),
      image(nullptr),
      flockcount(20),
      flock(nullptr),
      flockimage(nullptr),
      hasharray(nullptr),
      hashlength(kGridTableLength),
      sortbuffer(nullptr),
      sortkeys(nullptr),
      keycount{},
      seed(),
      rundegree(0),
      runflockcount(0) {}

Julia::~Julia() {
  Free();
  delete frameptr;
}

void Julia::InstallDisplay(Display* dp) {
  delete frameptr;
  frameptr = new Frame(dp);
}

void Julia::Free() {
  delete[] flock;
  delete[] flockimage;
  delete[] sortbuffer;
  delete[] sortkeys;
  delete[] image;
  delete[] hasharray;  // the table holds its Vpixel records by value
  flock = nullptr;
  flockimage = nullptr;
  sortbuffer = nullptr;
  sortkeys = nullptr;
  image = nullptr;
  hasharray = nullptr;
  rundegree = 0;
  runflockcount = 0;
}

void Julia::Reset(unsigned char oneflag) {
  // A Reset over live arrays would lose them; and only the three maps exist.
  Free();
  degree = static_cast<std::int16_t>(std::clamp<int>(degree, 2, kMaxMapDegree));
  if (flockcount < 1) flockcount = 1;
  rundegree = degree;
  runflockcount = flockcount;

  const int preimages = degree * flockcount;
  flock = new (std::nothrow) Complex[flockcount];
  newcheck(flock, "Julia::Reset");
  flockimage = new (std::nothrow) Imagepair[preimages];
  newcheck(flockimage, "Julia::Reset");
  sortbuffer = new (std::nothrow) Imagepair[preimages];
  newcheck(sortbuffer, "Julia::Reset");
  sortkeys = new (std::nothrow) std::uint32_t[preimages];
  newcheck(sortkeys, "Julia::Reset");
  // Room for the largest degree, so that a degree changed without a Reset
  // cannot write past the end.
  image = new (std::nothrow) Complex[kMaxMapDegree];
  newcheck(image, "Julia::Reset");
  hashlength = oneflag ? kSingleTableLength : kGridTableLength;
  hasharray = hashtable_allocate(hashlength);
  newcheck(hasharray, "Julia::Reset");

  // Start at the fixed point of largest modulus, the earliest of equals.
  JuliaFixed();
  int best = -1;
  double m = 0.0;
  for (int i = 0; i < degree; ++i) {
    if (!Isfinite(image[i])) continue;
    const double mag = image[i].Magnitude();
    if (best < 0 || mag > m) {
      best = i;
      m = mag;
    }
  }
  seed = best >= 0 ? image[best] : Complex();
  flock[0] = seed;

  // Each further point is a random preimage of the one before.
  for (int i = 1; i < flockcount; ++i) {
    JuliaPreimage(flock[i - 1]);
    const int g = random(degree);
    flock[i] = Isfinite(image[g]) ? image[g] : seed;
    const double mag = flock[i].Magnitude();
    if (mag > m) m = mag;
  }
  // A panel not yet bound to the screen has no view to fit.
  if (frameptr != nullptr) frameptr->setrange(m);
}

void Julia::Update() {
  // Nothing to count or draw in without a view.
  if (frameptr == nullptr) return;
  // The screen is read directly for the one step: the display may change
  // its memory (a mode change) between steps.
  frameptr->viewscreen();
  ComputeStow();
  Sort();
  ShowCopy();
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
  for (int i = 0; i < points; ++i) {
    JuliaPreimage(flock[i]);
    for (int j = 0; j < d; ++j) entries[d * i + j].root = image[j];
  }
  stow_roots(entries, d * points, frameptr, hasharray, hashlength);
}

// Ascending hit count by a stable counting sort (the order among equal
// counts is free; this one keeps the order of ComputeStow). Preimages that
// are not finite numbers go after all the others, so they are kept only when
// nothing else is left. Its cost follows the number of entries: one pass
// finds each entry's key and place among its equals, the keys up to the
// highest found get their first places, and one pass moves the entries
// there.
void Julia::Sort() {
  // The arrays in locals: the stores below could otherwise be this
  // object's own members, for all the compiler knows, and every pass would
  // read the pointers again.
  const int total = rundegree * runflockcount;
  const Imagepair* const entries = flockimage;
  Imagepair* const sorted = sortbuffer;
  std::uint32_t* const keys = sortkeys;
  int* const counts = keycount;
  int highest = -1;
  for (int i = 0; i < total; ++i) {
    const Imagepair& p = entries[i];
    int key = std::min<int>(p.vpixel.hitcount, kBadPointKey - 1);
    // A pixel in the frame was reached by a finite number.
    if (!p.inframe && !Isfinite(p.root)) key = kBadPointKey;
    keys[i] = static_cast<std::uint32_t>(key) | static_cast<std::uint32_t>(counts[key]++) << kKeyBits;
    highest = std::max(highest, key);
  }
  // Counts start at 1, but the few keys below the lowest cost less than
  // finding it.
  int first[kSortKeys];
  int place = 0;
  for (int key = 0; key <= highest; ++key) {
    first[key] = place;
    place += counts[key];
    counts[key] = 0;
  }
  for (int i = 0; i < total; ++i) {
    const std::uint32_t k = keys[i];
    sorted[first[k & kKeyMask] + static_cast<int>(k >> kKeyBits)] = entries[i];
  }
  std::swap(flockimage, sortbuffer);
}

void Julia::ShowCopy() {
  // The shown pixels go to the screen in order, in one call for any flock
  // the grid allows (200 at most), so the screen changes once a step.
  constexpr int kBatch = 256;
  int spots[3 * kBatch];
  int waiting = 0;
  const Imagepair* const entries = flockimage;
  Complex* const points = flock;
  const Complex restart = seed;
  const int count = runflockcount;
  for (int i = 0; i < count; ++i) {
    const Imagepair& p = entries[i];
    if (p.inframe) {
      int* const spot = spots + 3 * waiting;
      spot[0] = p.vpixel.pixelx;
      spot[1] = p.vpixel.pixely;
      spot[2] = static_cast<std::uint8_t>(p.color);
      if (++waiting == kBatch) {
        frameptr->pixels(spots, waiting);
        waiting = 0;
      }
    }
    // A point that overflowed would poison every later step: start that
    // one over from the seed instead. A pixel in the frame was reached by
    // a finite number.
    points[i] = p.inframe || Isfinite(p.root) ? p.root : restart;
  }
  if (waiting > 0) frameptr->pixels(spots, waiting);
}

void Julia::Randomize() {
  const double bound = 1.1 * std::sqrt(static_cast<double>(std::clamp<int>(degree, 2, kMaxMapDegree)));
  do {
    c = 1.1 * randomcomplex();
    k = 1.1 * randomcomplex();
    q = 1.1 * randomcomplex();
  } while (c.Magnitude() + k.Magnitude() + q.Magnitude() > bound);
}

void Julia::Copyparams(const Julia& j) {
  c = j.c;
  k = j.k;
  q = j.q;
}

void Julia::Mult_flockcount(double mfc, double max) {
  // The product in extended precision, truncated: 30 x 0.6666666666666666
  // must give 19, where a product rounded to a double first gives 20.
  long double product = std::trunc(static_cast<long double>(flockcount) * static_cast<long double>(mfc));
  if (std::isnan(product)) product = degree;
  if (product < degree) product = degree;
  if (product > max) product = std::trunc(static_cast<long double>(max));
  // Keep the result an int16 whatever the caller passed.
  product = std::clamp<long double>(product, -32768.0L, 32767.0L);
  flockcount = static_cast<std::int16_t>(product);
}

void Julia::Zoom(double mzs) {
  if (frameptr != nullptr) frameptr->mult_zoomscale(mzs);
}

void Julia::Pan(double dx, double dy) {
  if (frameptr != nullptr) frameptr->pan(dx, dy);
}
