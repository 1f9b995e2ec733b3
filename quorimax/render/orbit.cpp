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

std::uint64_t mix(std::uint64_t k) {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdULL;
  k ^= k >> 33;
  return k;
}

}  // namespace

Orbit::Orbit(const JuliaParams& map, const SampleGrid& grid, int points, unsigned seed)
    : params_(map), grid_(grid), points_(points), seed_(seed), solve_(map.degree, map.c, map.k, map.q),
      degree_(map.degree) {
  coarse_.assign(static_cast<std::size_t>(kCoarseCells) * kCoarseCells, 0);
  own_keys_.assign(1024, 0);
  own_counts_.assign(1024, 0);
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
  sorted_.resize(entries_.size());
}

void Orbit::restart() {
  ++restarts_;
  seed_flock(seed_ * 2654435761u + static_cast<unsigned>(restarts_));
  std::fill(coarse_.begin(), coarse_.end(), 0);
  far_ = 0;
}

std::uint8_t Orbit::own_at(std::uint64_t sample) const {
  const std::size_t mask = own_keys_.size() - 1;
  for (std::size_t h = mix(sample) & mask;; h = (h + 1) & mask) {
    if (own_keys_[h] == 0) return 0;
    if (own_keys_[h] == sample + 1) return own_counts_[h];
  }
}

std::uint8_t& Orbit::own(std::uint64_t sample) {
  if (2 * (own_used_ + 1) > own_keys_.size()) {
    // Twice the room, every entry placed again.
    std::vector<std::uint64_t> keys(2 * own_keys_.size(), 0);
    std::vector<std::uint8_t> counts(keys.size(), 0);
    const std::size_t mask = keys.size() - 1;
    for (std::size_t i = 0; i < own_keys_.size(); ++i) {
      if (own_keys_[i] == 0) continue;
      std::size_t h = mix(own_keys_[i] - 1) & mask;
      while (keys[h] != 0) h = (h + 1) & mask;
      keys[h] = own_keys_[i];
      counts[h] = own_counts_[i];
    }
    own_keys_.swap(keys);
    own_counts_.swap(counts);
  }
  const std::size_t mask = own_keys_.size() - 1;
  std::size_t h = mix(sample) & mask;
  while (own_keys_[h] != 0 && own_keys_[h] != sample + 1) h = (h + 1) & mask;
  if (own_keys_[h] == 0) {
    own_keys_[h] = sample + 1;
    ++own_used_;
  }
  return own_counts_[h];
}

// Where a preimage lands: its sample, or -1 off the picture. The memory a
// count will read is fetched meanwhile.
void Orbit::locate(Entry& e, const SampleCounts& picture) const {
  e.fx = (e.root.re - grid_.cx) * grid_.scale + grid_.midx;
  e.fy = grid_.midy - (e.root.im - grid_.cy) * grid_.scale;
  if (e.fx >= 0.0 && e.fx < grid_.width && e.fy >= 0.0 && e.fy < grid_.height) {
    const int x = static_cast<int>(e.fx), y = static_cast<int>(e.fy);
    e.sample = static_cast<std::int64_t>(y) * grid_.width + x;
    picture.prefetch(x, y);
    __builtin_prefetch(&own_keys_[mix(static_cast<std::uint64_t>(e.sample)) & (own_keys_.size() - 1)]);
  } else {
    e.sample = -1;
  }
}

// The explorer's count: in the picture the colour there plus one (1 .. 16),
// outside it the coarse cell's hits so far (1 .. 15).
int Orbit::count(const Entry& e, const SampleCounts& picture) {
  if (e.sample >= 0) {
    const std::uint64_t s = static_cast<std::uint64_t>(e.sample);
    const int x = static_cast<int>(e.fx), y = static_cast<int>(e.fy);
    const int seen = picture.at(x, y) + own_at(s);
    return std::min<int>(seen, SampleCounts::kTop) + 1;
  }
  if (!Isfinite(e.root)) return kBadKey;
  // Cells over the whole set, as a zoomed panel's table counts the
  // pixels its frame would have at zoom 1: the flock goes on spreading
  // evenly over the set while it looks for the picture's part of it.
  const double cx = std::floor(e.root.re * cells_per_unit_) + kCoarseCells / 2;
  const double cy = std::floor(e.root.im * cells_per_unit_) + kCoarseCells / 2;
  std::uint8_t& hits = cx >= 0 && cx < kCoarseCells && cy >= 0 && cy < kCoarseCells
                           ? coarse_[static_cast<std::size_t>(cy) * kCoarseCells + static_cast<std::size_t>(cx)]
                           : far_;
  if (hits < SampleCounts::kTop) ++hits;
  return hits;
}

void Orbit::step(const SampleCounts& picture) {
  const int d = degree_;
  const int n = static_cast<int>(flock_.size());
  int keys[kBadKey + 2] = {};
  // Each point's preimages are counted once the next point is solved, so
  // that what they read has come from memory by then.
  const auto count_point = [&](int i) {
    for (int r = 0; r < d; ++r) {
      Entry& e = entries_[static_cast<std::size_t>(i) * d + r];
      e.key = count(e, picture);
      ++keys[e.key + 1];
    }
  };
  for (int i = 0; i < n; ++i) {
    Complex roots[4];
    solve_(flock_[i], roots);
    for (int r = 0; r < d; ++r) {
      Entry& e = entries_[static_cast<std::size_t>(i) * d + r];
      e.root = roots[r];
      locate(e, picture);
    }
    if (i > 0) count_point(i - 1);
  }
  if (n > 0) count_point(n - 1);
  preimages_ += static_cast<long long>(d) * n;
  // Least hit first, in the order counted among equals.
  for (int k = 1; k <= kBadKey + 1; ++k) keys[k] += keys[k - 1];
  for (const Entry& e : entries_) sorted_[keys[e.key]++] = e;
  // The kept ones are painted: a sample shows the count it was found with,
  // at most the top.
  for (int i = 0; i < n; ++i) {
    const Entry& e = sorted_[i];
    if (e.sample >= 0) {
      const std::uint64_t s = static_cast<std::uint64_t>(e.sample);
      const int shown =
          std::min<int>(e.key, SampleCounts::kTop) - picture.at(static_cast<int>(e.fx), static_cast<int>(e.fy));
      std::uint8_t& mine = own(s);
      if (shown > mine) mine = static_cast<std::uint8_t>(shown);
    }
    // A point that overflowed would poison every later step: start that
    // one over instead.
    flock_[i] = e.sample >= 0 || Isfinite(e.root) ? e.root : start_;
  }
}

bool Orbit::run(long steps, const SampleCounts& picture, const std::atomic<bool>& cancel) {
  for (long s = 0; s < steps; ++s) {
    if (s % kCancelEvery == 0 && cancel.load(std::memory_order_relaxed)) return false;
    step(picture);
  }
  return true;
}

void Orbit::hand_over(int band_rows, std::vector<std::vector<Paint>>& bands) {
  const std::uint64_t band_samples = static_cast<std::uint64_t>(band_rows) * static_cast<std::uint64_t>(grid_.width);
  for (std::size_t i = 0; i < own_keys_.size(); ++i) {
    if (own_keys_[i] == 0) continue;
    const std::uint64_t s = own_keys_[i] - 1;
    if (own_counts_[i] > 0) bands[s / band_samples].emplace_back(s, own_counts_[i]);
    own_keys_[i] = 0;
    own_counts_[i] = 0;
  }
  own_used_ = 0;
}

}  // namespace quorimax::render
