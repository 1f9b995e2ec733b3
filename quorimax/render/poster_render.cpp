#include "poster_render.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "orbit.h"
#include "sample_counts.h"

namespace quorimax::render {

namespace {

// Orbits a run follows, whatever the threads: one for every 2^18 samples,
// up to enough to keep many cores busy in every round. Orbits do not see
// each other's paints until the round ends, so a small picture, which a
// single panel fills best, gets few.
constexpr int kMaxOrbits = 32;
constexpr int kSamplesPerOrbit = 1 << 18;
// A round paints at least this many times each orbit's flock, and about
// sixteen times as many samples as are lit so far: the picture's own size,
// not the poster's, sets the pace. An orbit paints at most kMaxPaints a
// round, which bounds what it keeps until the round ends.
constexpr long kMinStepsPerRound = 8;
constexpr long kPaintsPerLit = 16;
constexpr long kMaxPaints = 1 << 16;
constexpr int kBandPixels = 256;

// Runs task(0 .. tasks - 1) on up to threads threads, the calling one
// among them; each thread's busy seconds are added to busy. Throws
// std::system_error when a thread cannot be started.
template <typename Task>
void in_parallel(int tasks, int threads, double& busy, Task task) {
  std::atomic<int> next{0};
  std::mutex lock;
  auto work = [&] {
    const auto start = std::chrono::steady_clock::now();
    for (int t = next++; t < tasks; t = next++) task(t);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::lock_guard<std::mutex> hold(lock);
    busy += seconds;
  };
  const int n = std::clamp(threads, 1, tasks);
  std::vector<std::thread> pool;
  pool.reserve(n - 1);
  try {
    for (int i = 1; i < n; ++i) pool.emplace_back(work);
  } catch (const std::system_error&) {
    // No more threads to be had (a process limit): those started finish
    // the task in hand and stop before the failure goes on to the caller.
    next = tasks;
    for (std::thread& t : pool) t.join();
    throw;
  }
  work();
  for (std::thread& t : pool) t.join();
}

// Sums of each pixel's k x k samples for rows y0 .. y0 + rows - 1, every
// lit sample drawn as a square of side samples with it near the middle.
std::vector<std::uint16_t> band_sums(const SampleCounts& counts, const BandPlan& plan, int side, int y0, int rows) {
  const int k = plan.supersample;
  const int width = counts.width(), top = y0 * k, bottom = (y0 + rows) * k;
  std::vector<std::uint8_t> drawn;
  const std::uint8_t* samples = nullptr;
  if (side > 1) {
    // Only the lit samples are drawn: a set lights a small share of a
    // poster, and squares are cheap rows of bytes.
    drawn.assign(static_cast<std::size_t>(width) * (bottom - top), 0);
    const int before = (side - 1) / 2, after = side / 2;
    for (int sy = std::max(0, top - after); sy < std::min(counts.height(), bottom + before); ++sy) {
      for (int sx = 0; sx < width; ++sx) {
        const std::uint8_t c = counts.at(sx, sy);
        if (c == 0) continue;
        const int x0 = std::max(0, sx - before), x1 = std::min(width - 1, sx + after);
        for (int ty = std::max(top, sy - before); ty <= std::min(bottom - 1, sy + after); ++ty) {
          std::uint8_t* row = &drawn[static_cast<std::size_t>(ty - top) * width];
          for (int x = x0; x <= x1; ++x) row[x] = std::max(row[x], c);
        }
      }
    }
    samples = drawn.data();
  }
  std::vector<std::uint16_t> sums(static_cast<std::size_t>(plan.width) * rows, 0);
  for (int sy = top; sy < bottom; ++sy) {
    std::uint16_t* row = &sums[static_cast<std::size_t>(sy / k - y0) * plan.width];
    const std::uint8_t* drawn_row = samples != nullptr ? samples + static_cast<std::size_t>(sy - top) * width : nullptr;
    for (int sx = 0; sx < plan.width * k; ++sx) {
      const std::uint8_t c = drawn_row != nullptr ? drawn_row[sx] : counts.at(sx, sy);
      row[sx / k] = static_cast<std::uint16_t>(row[sx / k] + c);
    }
  }
  return sums;
}

}  // namespace

BandPlan Plan_bands(int width, int height, int supersample) {
  BandPlan plan{width, height, supersample, {}};
  for (int y = 0; y < height; y += kBandPixels) plan.band_y.push_back(y);
  plan.band_y.push_back(height);
  return plan;
}

unsigned Orbit_seed(unsigned seed, int orbit) {
  // A multiplicative mix, so that neighbouring orbits and seeds start far
  // apart in the generator's sequence.
  std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(orbit) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

bool Render_poster(const PosterJob& job, const BandPlan& plan, const BandSink& band_sink,
                   const ProgressSink& progress, const std::atomic<bool>& cancel, PosterStats& stats) {
  const SampleGrid& grid = job.grid;
  const RunLength& run = job.run;
  const int orbit_count = static_cast<int>(
      std::clamp<long long>(static_cast<long long>(grid.width) * grid.height / kSamplesPerOrbit, 1, kMaxOrbits));
  std::vector<std::unique_ptr<Orbit>> orbits(orbit_count);
  for (int i = 0; i < orbit_count; ++i)
    orbits[i] = std::make_unique<Orbit>(job.map, grid, run.points, Orbit_seed(job.seed, i));
  SampleCounts counts(grid.width, grid.height);
  // The paints of a round by orbit and by band of one block row, so that
  // the bands are added up at once without two touching the same block.
  const int band_rows = SampleCounts::kBlockSide;
  const int bands = (grid.height + band_rows - 1) / band_rows;
  std::vector<std::vector<std::vector<Paint>>> paints(orbit_count, std::vector<std::vector<Paint>>(bands));
  std::vector<long long> changed(bands), newly_lit(bands);

  long long lit = 0;
  int restarts = 0;
  double shown = 0.0;
  const int rounds = run.passes > 0 ? run.passes : run.max_rounds;
  for (int r = 0; r < rounds; ++r) {
    const long flocks = static_cast<long>(orbit_count) * run.points;
    const long wanted = static_cast<long>(std::min<long long>(kPaintsPerLit * lit, kMaxPaints * orbit_count));
    const long steps = std::max(kMinStepsPerRound, (wanted + flocks - 1) / flocks);
    // The lit samples the round's paints are meant for.
    const double meant = static_cast<double>(steps * flocks) / kPaintsPerLit;
    std::atomic<bool> stopped{false};
    in_parallel(orbit_count, job.threads, stats.busy_seconds, [&](int i) {
      if (!orbits[i]->Run(steps, counts, cancel)) stopped = true;
      orbits[i]->Hand_over(band_rows, paints[i]);
    });
    if (stopped || cancel.load()) return false;
    in_parallel(bands, job.threads, stats.busy_seconds, [&](int b) {
      long long c = 0, l = 0;
      for (auto& orbit_paints : paints) {
        for (const Paint& p : orbit_paints[b]) {
          const int x = static_cast<int>(p.first % static_cast<std::uint64_t>(grid.width));
          const int y = static_cast<int>(p.first / static_cast<std::uint64_t>(grid.width));
          const bool was_dark = counts.at(x, y) == 0;
          if (counts.raise(x, y, p.second)) {
            ++c;
            l += was_dark;
          }
        }
        orbit_paints[b].clear();
      }
      changed[b] = c;
      newly_lit[b] = l;
    });
    long long changes = 0;
    for (int b = 0; b < bands; ++b) {
      changes += changed[b];
      lit += newly_lit[b];
    }
    ++stats.rounds;
    if (progress && run.passes == 0 && lit > 0) {
      // Rounds change ever fewer samples: the share done is how far the
      // last one came towards the settling share, on a log scale.
      const double share = std::max(1e-12, static_cast<double>(changes) / std::max(1.0, meant));
      shown = std::max(shown, std::clamp(std::log(share) / std::log(run.settle) * (restarts + 1) / (run.restarts + 1),
                                         0.0, 0.99));
      progress(shown);
    } else if (progress) {
      progress(static_cast<double>(r + 1) / rounds);
    }
    if (run.passes > 0 || r + 1 < run.min_rounds) continue;
    if (changes <= run.settle * std::min(meant, static_cast<double>(lit))) {
      if (restarts >= run.restarts) break;
      ++restarts;
      for (auto& orbit : orbits) orbit->Restart();
    }
  }
  for (const auto& orbit : orbits) stats.preimages += orbit->preimages();
  stats.orbits = orbit_count;

  for (int b = 0; b < plan.bands(); ++b) {
    if (cancel.load()) return false;
    const int y = plan.band_y[b], rows = plan.band_y[b + 1] - y;
    if (!band_sink(y, rows, band_sums(counts, plan, job.point_size * plan.supersample, y, rows))) return false;
  }
  if (progress) progress(1.0);
  return !cancel.load();
}

}  // namespace quorimax::render
