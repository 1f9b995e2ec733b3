#include "poster_render.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "band_sums.h"
#include "orbit.h"
#include "render_knobs.h"
#include "sample_counts.h"
#include "worker_pool.h"

namespace quorimax::render {

namespace {

// The orbits of a poster and the picture they share, round after round:
// each round every orbit runs its flock against the picture as the last
// round left it, then what they all painted is added in.
class Rounds {
 public:
  // The orbits' flocks seeded, on every thread: seeding runs the
  // explorer's start.
  Rounds(const PosterJob& job, WorkerPool& pool, PosterStats& stats)
      : job_(job),
        pool_(pool),
        stats_(stats),
        orbit_count_(orbit_count(job.grid)),
        orbits_(orbit_count_),
        counts_(job.grid.width, job.grid.height),
        bands_((job.grid.height + kPaintBandRows - 1) / kPaintBandRows),
        paints_(orbit_count_, std::vector<std::vector<Paint>>(bands_)),
        changed_(bands_),
        newly_lit_(bands_),
        raised_(bands_) {
    pool_.run(orbit_count_, stats.busy_seconds, [&](int i) {
      orbits_[i] = std::make_unique<Orbit>(job.map, job.grid, job.run.points, orbit_seed(job.seed, i));
    });
  }

  // The rounds the job asks for: so many, or until the picture settles
  // (and settles again after each restart). false when cancelled.
  bool run(const ProgressSink& progress, const std::atomic<bool>& cancel) {
    const RunLength& run = job_.run;
    const int rounds = run.passes > 0 ? run.passes : run.max_rounds;
    for (int r = 0; r < rounds; ++r) {
      const RoundSize size = round_size();
      if (!paint(size.steps, cancel)) return false;
      const long long changes = add_paints();
      ++stats_.rounds;
      show_progress(progress, changes, size.meant, r, rounds);
      if (run.passes > 0 || r + 1 < run.min_rounds) continue;
      if (changes <= run.settle * std::min(size.meant, static_cast<double>(lit_))) {
        if (restarts_ >= run.restarts) break;
        ++restarts_;
        pool_.run(orbit_count_, stats_.busy_seconds, [&](int i) { orbits_[i]->restart(); });
      }
    }
    for (const auto& orbit : orbits_) stats_.preimages += orbit->preimages();
    stats_.hits = hits_;
    stats_.orbits = orbit_count_;
    return true;
  }

  const SampleCounts& counts() const { return counts_; }

 private:
  // A round's paints are added up by band of one block row, so that the
  // bands are added at once without two touching the same block.
  static constexpr int kPaintBandRows = SampleCounts::kBlockSide;

  struct RoundSize {
    long steps;    // of each orbit's flock
    double meant;  // the lit samples the round's paints are meant for
  };

  static int orbit_count(const SampleGrid& grid) {
    return static_cast<int>(
        std::clamp<long long>(static_cast<long long>(grid.width) * grid.height / kSamplesPerOrbit, 1, kMaxOrbits));
  }

  RoundSize round_size() const {
    const SampleGrid& grid = job_.grid;
    const long flocks = static_cast<long>(orbit_count_) * job_.run.points;
    const long wanted = static_cast<long>(
        std::min(std::max(static_cast<long long>(grid.width) * grid.height, kPaintsPerLit * lit_), kMaxPaints));

    const long steps = std::max(kMinStepsPerRound, (wanted + flocks - 1) / flocks);
    return RoundSize{steps, static_cast<double>(steps * flocks) / kPaintsPerLit};
  }

  // Every orbit's flock run for the round and its paints handed over;
  // false when cancelled.
  bool paint(long steps, const std::atomic<bool>& cancel) {
    std::atomic<bool> stopped{false};
    pool_.run(orbit_count_, stats_.busy_seconds, [&](int i) {
      if (!orbits_[i]->run(steps, counts_, cancel)) stopped = true;
      orbits_[i]->hand_over(kPaintBandRows, paints_[i]);
    });
    return !stopped && !cancel.load();
  }

  // The round's paints added to the picture, a band on each thread; the
  // samples they changed.
  long long add_paints() {
    const int width = job_.grid.width;
    pool_.run(bands_, stats_.busy_seconds, [&](int b) {
      long long c = 0, l = 0, h = 0;
      for (auto& orbit_paints : paints_) {
        for (const Paint& p : orbit_paints[b]) {
          const int x = static_cast<int>(p.first % static_cast<std::uint64_t>(width));
          const int y = static_cast<int>(p.first / static_cast<std::uint64_t>(width));
          const bool was_dark = counts_.at(x, y) == 0;
          if (const int rise = counts_.raise(x, y, p.second); rise > 0) {
            ++c;
            l += was_dark;
            h += rise;
          }
        }
        orbit_paints[b].clear();
      }
      changed_[b] = c;
      newly_lit_[b] = l;
      raised_[b] = h;
    });
    long long changes = 0;
    for (int b = 0; b < bands_; ++b) {
      changes += changed_[b];
      lit_ += newly_lit_[b];
      hits_ += raised_[b];
    }
    return changes;
  }

  void show_progress(const ProgressSink& progress, long long changes, double meant, int round, int rounds) {
    if (!progress) return;
    const RunLength& run = job_.run;
    if (run.passes == 0 && lit_ > 0) {
      // Rounds change ever fewer samples: the share done is how far the
      // last one came towards the settling share, on a log scale.
      const double share = std::max(1e-12, static_cast<double>(changes) / std::max(1.0, meant));
      shown_ = std::max(
          shown_, std::clamp(std::log(share) / std::log(run.settle) * (restarts_ + 1) / (run.restarts + 1), 0.0, 0.99));
      progress(shown_);
    } else {
      progress(static_cast<double>(round + 1) / rounds);
    }
  }

  const PosterJob& job_;
  WorkerPool& pool_;
  PosterStats& stats_;
  const int orbit_count_;
  std::vector<std::unique_ptr<Orbit>> orbits_;
  SampleCounts counts_;
  const int bands_;
  std::vector<std::vector<std::vector<Paint>>> paints_;  // by orbit, then band
  std::vector<long long> changed_, newly_lit_, raised_;  // by band, in the round
  long long lit_ = 0, hits_ = 0;
  int restarts_ = 0;
  double shown_ = 0.0;
};

// The picture's bands a group at a time, one a thread, prepared on every
// thread and handed on in order; false when cancelled or the sink says stop.
bool hand_on_bands(const SampleCounts& counts, const PosterJob& job, const BandPlan& plan, const BandSink& band_sink,
                   const std::atomic<bool>& cancel, WorkerPool& pool, PosterStats& stats) {
  const int group = std::max(1, job.threads);
  for (int first = 0; first < plan.bands(); first += group) {
    if (cancel.load()) return false;
    const int n = std::min(group, plan.bands() - first);
    pool.run(n, stats.busy_seconds, [&](int i) {
      const int b = first + i, y = plan.band_y[b], height = plan.band_y[b + 1] - y;
      band_sink.prepare(b, y, height, band_sums(counts, plan, job.point_size * plan.supersample, y, height));
    });
    for (int i = 0; i < n; ++i)
      if (!band_sink.hand_on(first + i)) return false;
  }
  return true;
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

bool render_poster(const PosterJob& job, const BandPlan& plan, const BandSink& band_sink, const ProgressSink& progress,
                   const std::atomic<bool>& cancel, PosterStats& stats) {
  WorkerPool pool(std::max(1, job.threads));
  Rounds rounds(job, pool, stats);
  if (!rounds.run(progress, cancel)) return false;
  if (!hand_on_bands(rounds.counts(), job, plan, band_sink, cancel, pool, stats)) return false;
  if (progress) progress(1.0);
  return !cancel.load();
}

}  // namespace quorimax::render
