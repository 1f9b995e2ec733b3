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
// up to 60, which 2, 3, 4, 5, 6, 10, 12 and 15 threads share evenly (8 and
// 16 to within 7 %). Orbits do not see each other's paints until the
// round ends, so a small picture, which a single panel fills best, gets
// few.
constexpr int kMaxOrbits = 60;
constexpr int kSamplesPerOrbit = 1 << 18;
// A round paints at least this many times each orbit's flock, and as many
// points as the picture has samples or sixteen times as many as are lit so
// far, whichever is more, but at most kMaxPaints in all, which bounds what
// the orbits keep until the round ends. A zoomed view whose flocks land
// mostly off the picture still gets rounds long enough to find its part of
// the set before settling is judged.
constexpr long kMinStepsPerRound = 8;
constexpr long kPaintsPerLit = 16;
constexpr long long kMaxPaints = 1 << 21;
// Output bands: a group of them, one a thread, is in memory at once.
constexpr int kBandPixels = 64;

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

// Calls f(x, count) for every lit sample of row y, left to right.
template <typename F>
void for_lit(const SampleCounts& counts, int y, F f) {
  for (int bx = 0; bx < counts.block_columns(); ++bx) {
    const std::uint8_t* row = counts.block_row(bx, y);
    if (row == nullptr) continue;
    const int x0 = bx * SampleCounts::kBlockSide;
    const int n = std::min(SampleCounts::kBlockSide, counts.width() - x0);
    for (int i = 0; i < n; ++i)
      if (row[i] != 0) f(x0 + i, row[i]);
  }
}

// Sums of each pixel's k x k samples for rows y0 .. y0 + rows - 1, every
// lit sample drawn as a square of side samples with it near the middle.
// Only the lit samples are visited: a set lights a small share of a
// poster.
std::vector<std::uint16_t> band_sums(const SampleCounts& counts, const BandPlan& plan, int side, int y0, int rows) {
  const int k = plan.supersample;
  const int width = counts.width(), top = y0 * k, bottom = (y0 + rows) * k;
  std::vector<std::uint16_t> sums(static_cast<std::size_t>(plan.width) * rows, 0);
  const auto add = [&](int sx, int sy, int c) {
    std::uint16_t& sum = sums[static_cast<std::size_t>(sy / k - y0) * plan.width + sx / k];
    sum = static_cast<std::uint16_t>(sum + c);
  };
  if (side <= 1) {
    for (int sy = top; sy < bottom; ++sy) for_lit(counts, sy, [&](int sx, int c) { add(sx, sy, c); });
    return sums;
  }
  // The squares first, the highest count where they meet; squares are
  // cheap rows of bytes.
  std::vector<std::uint8_t> drawn(static_cast<std::size_t>(width) * (bottom - top), 0);
  const int before = (side - 1) / 2, after = side / 2;
  for (int sy = std::max(0, top - after); sy < std::min(counts.height(), bottom + before); ++sy) {
    for_lit(counts, sy, [&](int sx, int c) {
      const int x0 = std::max(0, sx - before), x1 = std::min(width - 1, sx + after);
      for (int ty = std::max(top, sy - before); ty <= std::min(bottom - 1, sy + after); ++ty) {
        std::uint8_t* row = &drawn[static_cast<std::size_t>(ty - top) * width];
        for (int x = x0; x <= x1; ++x) row[x] = std::max<std::uint8_t>(row[x], static_cast<std::uint8_t>(c));
      }
    });
  }
  for (int sy = top; sy < bottom; ++sy) {
    const std::uint8_t* row = &drawn[static_cast<std::size_t>(sy - top) * width];
    for (int sx = 0; sx < plan.width * k; ++sx)
      if (row[sx] != 0) add(sx, sy, row[sx]);
  }
  return sums;
}

}  // namespace

BandPlan plan_bands(int width, int height, int supersample) {
  BandPlan plan{width, height, supersample, {}};
  for (int y = 0; y < height; y += kBandPixels) plan.band_y.push_back(y);
  plan.band_y.push_back(height);
  return plan;
}

unsigned orbit_seed(unsigned seed, int orbit) {
  // A multiplicative mix, so that neighbouring orbits and seeds start far
  // apart in the generator's sequence.
  std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(orbit) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

bool render_poster(const PosterJob& job, const BandPlan& plan, const BandSink& band_sink,
                   const ProgressSink& progress, const std::atomic<bool>& cancel, PosterStats& stats) {
  const SampleGrid& grid = job.grid;
  const RunLength& run = job.run;
  const int orbit_count = static_cast<int>(
      std::clamp<long long>(static_cast<long long>(grid.width) * grid.height / kSamplesPerOrbit, 1, kMaxOrbits));
  std::vector<std::unique_ptr<Orbit>> orbits(orbit_count);
  // Seeding a flock runs the explorer's start, on every thread too.
  in_parallel(orbit_count, job.threads, stats.busy_seconds, [&](int i) {
    orbits[i] = std::make_unique<Orbit>(job.map, grid, run.points, orbit_seed(job.seed, i));
  });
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
    const long wanted = static_cast<long>(
        std::min(std::max(static_cast<long long>(grid.width) * grid.height, kPaintsPerLit * lit), kMaxPaints));
    const long steps = std::max(kMinStepsPerRound, (wanted + flocks - 1) / flocks);
    // The lit samples the round's paints are meant for.
    const double meant = static_cast<double>(steps * flocks) / kPaintsPerLit;
    std::atomic<bool> stopped{false};
    in_parallel(orbit_count, job.threads, stats.busy_seconds, [&](int i) {
      if (!orbits[i]->run(steps, counts, cancel)) stopped = true;
      orbits[i]->hand_over(band_rows, paints[i]);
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
      in_parallel(orbit_count, job.threads, stats.busy_seconds, [&](int i) { orbits[i]->restart(); });
    }
  }
  for (const auto& orbit : orbits) stats.preimages += orbit->preimages();
  stats.orbits = orbit_count;

  // The bands a group at a time on every thread, handed on in order.
  const int group = std::max(1, job.threads);
  for (int first = 0; first < plan.bands(); first += group) {
    if (cancel.load()) return false;
    const int n = std::min(group, plan.bands() - first);
    in_parallel(n, job.threads, stats.busy_seconds, [&](int i) {
      const int b = first + i, y = plan.band_y[b], height = plan.band_y[b + 1] - y;
      band_sink.prepare(b, y, height, band_sums(counts, plan, job.point_size * plan.supersample, y, height));
    });
    for (int i = 0; i < n; ++i)
      if (!band_sink.hand_on(first + i)) return false;
  }
  if (progress) progress(1.0);
  return !cancel.load();
}

}  // namespace quorimax::render
