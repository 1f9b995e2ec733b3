#include "orbit.h"

#include <algorithm>
#include <cmath>

#include "julia.h"
#include "random_lock.h"
#include "render_knobs.h"

namespace quorimax::render {

namespace {

// Steps between two looks at the cancel flag: well under a millisecond.
constexpr long kCancelEvery = 16;

// Points located ahead of the one counted: a count's memory (where a
// sample's block is kept, then the block, and the own paints) is mostly far
// off in the caches, and locating and counting sixteen points takes about
// as long as fetching it (8 measured 4 % slower at 8000 x 6000, 32 no
// faster). The block is asked for halfway.
constexpr int kAhead = 16;

std::uint64_t mix(std::uint64_t k) {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdULL;
  k ^= k >> 33;
  return k;
}

}  // namespace

Orbit::Orbit(const JuliaParams& map, const SampleGrid& grid, int points, unsigned seed, const OffPicture& off)
    : params_(map), grid_(grid), points_(points), seed_(seed), solve_(map.degree, map.c, map.k, map.q),
      degree_(map.degree), off_(off) {
  coarse_.assign(static_cast<std::size_t>(kCoarseCells) * kCoarseCells, 0);
  own_.assign(1024, 0);
  seed_flock(seed);
}

void Orbit::seed_flock(unsigned seed) {
  Julia j;
  seeded_start(j, params_, points_, seed);
  degree_ = j.rundegree;
  start_ = j.seed;
  flock_.assign(j.flock, j.flock + j.runflockcount);
  // The square the set lies in: the largest modulus of the restart (a
  // one-panel frame's half-height) and half as much again around it.
  double range = 0.0;
  for (const Complex& z : flock_) range = std::max(range, z.Magnitude());
  cells_per_unit_ = kCoarseCells / (kCoarseSpan * std::max(range, 1e-300));
  entries_.resize(static_cast<std::size_t>(degree_) * flock_.size());
  kept_.resize(flock_.size());
}

void Orbit::restart() {
  ++restarts_;
  seed_flock(seed_ * 2654435761u + static_cast<unsigned>(restarts_));
  std::fill(coarse_.begin(), coarse_.end(), 0);
  far_ = 0;
}

int Orbit::own_at(std::uint64_t sample, std::uint32_t& slot) const {
  const std::size_t mask = own_.size() - 1;
  for (std::size_t h = mix(sample) & mask;; h = (h + 1) & mask) {
    const std::uint64_t word = own_[h];
    if (word == 0 || word >> kKeyShift == sample + 1) {
      slot = static_cast<std::uint32_t>(h);
      return static_cast<int>((word & kCountMask) + (word >> kCountBits & kCountMask));
    }
  }
}

void Orbit::own_room(std::size_t more) {
  if (2 * (own_slots_.size() + more) <= own_.size()) return;
  // Twice the room (or more), every entry placed again.
  std::size_t size = 2 * own_.size();
  while (2 * (own_slots_.size() + more) > size) size *= 2;
  std::vector<std::uint64_t> table(size, 0);
  const std::size_t mask = table.size() - 1;
  for (std::uint32_t& slot : own_slots_) {
    std::size_t h = mix((own_[slot] >> kKeyShift) - 1) & mask;
    while (table[h] != 0) h = (h + 1) & mask;
    table[h] = own_[slot];
    slot = static_cast<std::uint32_t>(h);
  }
  own_.swap(table);
}

void Orbit::own_raise(std::uint64_t sample, int shown, std::uint32_t slot) {
  const std::size_t mask = own_.size() - 1;
  const std::uint64_t key = (sample + 1) << kKeyShift;
  // Only samples painted since the look can stand in the way.
  std::size_t h = slot;
  while (own_[h] != 0 && (own_[h] >> kKeyShift) != sample + 1) h = (h + 1) & mask;
  if (own_[h] == 0) {
    own_[h] = key;
    own_slots_.push_back(static_cast<std::uint32_t>(h));
  }
  // The last round's paints stand; this round's make up the rest.
  const int last = static_cast<int>(own_[h] >> kCountBits & kCountMask);
  if (last + static_cast<int>(own_[h] & kCountMask) < shown)
    own_[h] = (own_[h] & ~kCountMask) | static_cast<std::uint64_t>(shown - last);
}

// Where a preimage lands: its sample, or -1 off the picture. The memory a
// count will read is fetched meanwhile.
void Orbit::locate(Entry& e, const SampleCounts& picture, int version) const {
  const double fx = (e.root.re - grid_.cx) * grid_.scale + grid_.midx;
  const double fy = grid_.midy - (e.root.im - grid_.cy) * grid_.scale;
  if (fx >= 0.0 && fx < grid_.width && fy >= 0.0 && fy < grid_.height) {
    e.x = static_cast<int>(fx);
    e.y = static_cast<int>(fy);
    e.sample = static_cast<std::int64_t>(e.y) * grid_.width + e.x;
    picture.prefetch_block(e.x, e.y, version);
    __builtin_prefetch(&own_[mix(static_cast<std::uint64_t>(e.sample)) & (own_.size() - 1)]);
  } else {
    e.sample = -1;
  }
}

// The explorer's count: in the picture the colour there plus one (1 .. 16),
// outside it the coarse cell's hits so far (1 .. 15).
int Orbit::count(Entry& e, const SampleCounts& picture, int version) {
  if (e.sample >= 0) {
    e.base = picture.at(e.x, e.y, version);
    // At the top the own paints cannot change the count, nor a paint the
    // sample: late rounds land mostly on such samples, and the look would
    // mostly miss the caches.
    if (e.base >= SampleCounts::kTop) return SampleCounts::kTop + 1;
    const int seen = e.base + own_at(static_cast<std::uint64_t>(e.sample), e.slot);
    return std::min<int>(seen, SampleCounts::kTop) + 1;
  }
  if (!Isfinite(e.root)) return kBadKey;
  // Cells over the whole set, as a zoomed panel's table counts the
  // pixels its frame would have at zoom 1: the flock goes on spreading
  // evenly over the set while it looks for the picture's part of it.
  const double cx = std::floor(e.root.re * cells_per_unit_) + kCoarseCells / 2;
  const double cy = std::floor(e.root.im * cells_per_unit_) + kCoarseCells / 2;
  const bool inside = cx >= 0 && cx < kCoarseCells && cy >= 0 && cy < kCoarseCells;
  std::uint8_t& hits =
      inside ? coarse_[static_cast<std::size_t>(cy) * kCoarseCells + static_cast<std::size_t>(cx)] : far_;
  if (hits >= SampleCounts::kTop && inside && off_.rebalance) {
    for (std::uint8_t& cell : coarse_) cell >>= 1;
    far_ >>= 1;
  }
  if (hits < SampleCounts::kTop) ++hits;
  return hits;
}

void Orbit::step(const SampleCounts& picture, int version) {
  const int d = degree_;
  const int n = static_cast<int>(flock_.size());
  own_room(static_cast<std::size_t>(n));
  int keys[kBadKey + 2] = {};
  // Each point's preimages are counted kAhead points after they are
  // solved, so that what they read has come from memory by then.
  const auto fetch_point = [&](int i) {
    for (int r = 0; r < d; ++r) {
      const Entry& e = entries_[static_cast<std::size_t>(i) * d + r];
      if (e.sample >= 0) picture.prefetch(e.x, e.y, version);
    }
  };
  const auto count_point = [&](int i) {
    for (int r = 0; r < d; ++r) {
      Entry& e = entries_[static_cast<std::size_t>(i) * d + r];
      e.key = count(e, picture, version);
      ++keys[e.key + 1];
    }
  };
  // The roots first, in a loop of their own: the points are independent,
  // and the square roots' latencies overlap only where nothing else fills
  // the processor's window.
  for (int i = 0; i < n; ++i) {
    Complex roots[4];
    solve_(flock_[i], roots);
    for (int r = 0; r < d; ++r) entries_[static_cast<std::size_t>(i) * d + r].root = roots[r];
  }
  for (int i = 0; i < n; ++i) {
    for (int r = 0; r < d; ++r) locate(entries_[static_cast<std::size_t>(i) * d + r], picture, version);
    if (i >= kAhead / 2) fetch_point(i - kAhead / 2);
    if (i >= kAhead) count_point(i - kAhead);
  }
  for (int i = std::max(0, n - kAhead / 2); i < n; ++i) fetch_point(i);
  for (int i = std::max(0, n - kAhead); i < n; ++i) count_point(i);
  preimages_ += static_cast<long long>(d) * n;
  // Least hit first, in the order counted among equals; only the first n
  // places are wanted.
  for (int k = 1; k <= kBadKey + 1; ++k) keys[k] += keys[k - 1];
  for (int j = 0, m = static_cast<int>(entries_.size()); j < m; ++j) {
    const int place = keys[entries_[static_cast<std::size_t>(j)].key]++;
    if (place < n) kept_[static_cast<std::size_t>(place)] = j;
  }
  // The kept ones are painted: a sample shows the count it was found with,
  // at most the top.
  for (int i = 0; i < n; ++i) {
    const Entry& e = entries_[static_cast<std::size_t>(kept_[static_cast<std::size_t>(i)])];
    if (e.sample >= 0 && e.base < SampleCounts::kTop) {
      own_raise(static_cast<std::uint64_t>(e.sample), std::min<int>(e.key, SampleCounts::kTop) - e.base, e.slot);
    }
    // A point that overflowed would poison every later step: start that
    // one over instead.
    flock_[i] = e.sample >= 0 || Isfinite(e.root) ? e.root : start_;
  }
  if (off_.funnel.steps() > 0)
    for (int i = 0; i < n; ++i)
      if (off_.funnel.widest.holds(flock_[i])) follow_back(flock_[i], picture, version);
}

void Orbit::follow_back(Complex z, const SampleCounts& picture, int version) {
  preimages_ += static_cast<long long>(degree_) * off_.funnel.steps();
  Entry e;
  e.root = back_into(off_.funnel, solve_, degree_, z);
  locate(e, picture, version);
  if (e.sample < 0) return;
  own_room(1);
  e.base = picture.at(e.x, e.y, version);
  const int seen = e.base + own_at(static_cast<std::uint64_t>(e.sample), e.slot);
  own_raise(static_cast<std::uint64_t>(e.sample), std::min<int>(seen + 1, SampleCounts::kTop) - e.base, e.slot);
}

bool Orbit::run(long steps, const SampleCounts& picture, int version, const std::atomic<bool>& cancel) {
  for (long s = 0; s < steps; ++s) {
    if (s % kCancelEvery == 0 && cancel.load(std::memory_order_relaxed)) return false;
    step(picture, version);
  }
  return true;
}

void Orbit::hand_over(int band_rows, std::vector<std::vector<Paint>>& bands) {
  const std::uint64_t band_samples = static_cast<std::uint64_t>(band_rows) * static_cast<std::uint64_t>(grid_.width);
  // This round's paints become the last round's; those of the round
  // before are in the picture the next round reads, and leave the table.
  kept_paints_.clear();
  for (const std::uint32_t slot : own_slots_) {
    const std::uint64_t word = own_[slot];
    const std::uint64_t s = (word >> kKeyShift) - 1;
    const std::uint64_t n = word & kCountMask;
    if (n > 0) {
      bands[s / band_samples].push_back(s << 4 | n);
      kept_paints_.push_back((word & ~(kCountMask << kCountBits | kCountMask)) | n << kCountBits);
    }
    own_[slot] = 0;
  }
  own_slots_.clear();
  const std::size_t mask = own_.size() - 1;
  for (const std::uint64_t word : kept_paints_) {
    std::size_t h = mix((word >> kKeyShift) - 1) & mask;
    while (own_[h] != 0) h = (h + 1) & mask;
    own_[h] = word;
    own_slots_.push_back(static_cast<std::uint32_t>(h));
  }
}

}  // namespace quorimax::render
