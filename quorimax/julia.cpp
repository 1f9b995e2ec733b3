// The Julia set object: parameters, its arrays, restart from the fixed
// points (the inverse-iteration step is in julia_step.cpp).
#include "julia.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "frame.h"
#include "memcheck.h"

namespace quorimax {

namespace {

constexpr std::uint32_t kGridTableLength = 1777;    // prime
constexpr std::uint32_t kSingleTableLength = 15991;  // prime
constexpr int kMaxMapDegree = 4;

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

}  // namespace quorimax
