#include "poster_render.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "band_sums.h"
#include "orbit.h"
#include "render_knobs.h"
#include "round_schedule.h"
#include "sample_counts.h"
#include "worker_pool.h"

namespace quorimax::render {

namespace {

// The orbits of a poster and the picture they share, round after round:
// each round every orbit runs its flock against the picture as the round
// before last left it, and what they all painted is added in while the
// next round runs (round_schedule.h). The threads take whatever may run
// next, an orbit's round or a band to sum, and wait only when nothing may.
class Rounds {
 public:
  Rounds(const PosterJob& job, WorkerPool& pool, PosterStats& stats)
      : job_(job),
        pool_(pool),
        stats_(stats),
        orbit_count_(orbit_count(job.grid)),
        orbits_(orbit_count_),
        counts_(job.grid.width, job.grid.height),
        bands_((job.grid.height + kPaintBandRows - 1) / kPaintBandRows),
        last_round_((job.run.passes > 0 ? job.run.passes : job.run.max_rounds) - 1),
        schedule_(orbit_count_, bands_, last_round_),
        sizes_(last_round_ + 1),
        restart_before_(last_round_ + 1, false) {
    for (auto& round : paints_) round.assign(orbit_count_, std::vector<std::vector<Paint>>(bands_));
    for (auto& round : changed_) round.assign(bands_, {});
    for (auto& round : sums_) round.assign(bands_, BandSum{});
    // The first two rounds read the empty picture.
    sizes_[0] = round_size();
    if (last_round_ >= 1) sizes_[1] = sizes_[0];
  }

  // The rounds the job asks for: so many, or until the picture settles
  // (and settles again after each restart). false when cancelled.
  bool run(const ProgressSink& progress, const std::atomic<bool>& cancel) {
    const std::thread::id caller = std::this_thread::get_id();
    double pool_seconds = 0.0;  // the whole loop's, waits included
    pool_.run(std::max(1, job_.threads), pool_seconds,
              [&](int) { work(std::this_thread::get_id() == caller ? progress : nullptr, cancel); });
    if (stopped_ || cancel.load()) return false;
    for (const auto& orbit : orbits_) stats_.preimages += orbit->preimages();
    // The picture is some hundred megabytes at the largest sizes: its
    // last version is kept on every thread.
    pool_.run(counts_.block_rows(), stats_.busy_seconds,
              [&](int row) { counts_.keep(schedule_.last_round() % 2, row); });
    stats_.hits = hits_;
    stats_.orbits = orbit_count_;
    stats_.rounds = schedule_.last_round() + 1;
    stats_.busy_seconds += busy_;
    stats_.waited_seconds += waited_;
    stats_.ending_seconds += ending_;
    costs_.orbit.resize(stats_.rounds);
    costs_.sum.resize(stats_.rounds);
    costs_.last_after.resize(stats_.rounds);
    stats_.costs = std::move(costs_);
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
  struct BandSum {
    long long changed, newly_lit, raised;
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

  // One thread's part: tasks until the rounds are done. progress only on
  // the calling thread.
  void work(const ProgressSink& progress, const std::atomic<bool>& cancel) {
    double shown = -1.0;
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      const RoundTask t = schedule_.take();
      if (t.kind == RoundTask::kDone) break;
      if (t.kind == RoundTask::kWait) {
        const bool ending = schedule_.ending();
        const auto start = Clock::now();
        ++waiting_;
        ready_.wait(hold);
        --waiting_;
        (ending ? ending_ : waited_) += std::chrono::duration<double>(Clock::now() - start).count();
        continue;
      }
      hold.unlock();
      const auto start = Clock::now();
      const double cpu_start = thread_cpu_seconds();
      const bool ok = t.kind == RoundTask::kOrbit ? run_orbit(t.index, t.round, cancel) : sum_band(t.index, t.round);
      const double cpu = thread_cpu_seconds() - cpu_start;
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      hold.lock();
      busy_ += seconds;
      cost_of(t) = cpu;
      if (!ok) {
        stopped_ = true;
        schedule_.stop();
      }
      if (schedule_.finish(t)) decide(t.round);
      // Wake as many as there is work for, or all at the end.
      if (schedule_.over()) {
        ready_.notify_all();
      } else {
        for (std::size_t n = std::min<std::size_t>(schedule_.ready(), waiting_); n > 0; --n) ready_.notify_one();
      }
      if (progress && shown_ != shown) {
        shown = shown_;
        hold.unlock();
        progress(shown);
        hold.lock();
      }
    }
    ready_.notify_all();
  }

  static double thread_cpu_seconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
  }

  // Where the CPU-seconds of a task are kept. Under the lock.
  double& cost_of(const RoundTask& t) {
    while (costs_.orbit.size() <= static_cast<std::size_t>(t.round)) {
      costs_.orbit.emplace_back(orbit_count_, 0.0);
      costs_.sum.emplace_back(bands_, 0.0);
      costs_.last_after.push_back(last_round_);
    }
    return t.kind == RoundTask::kOrbit ? costs_.orbit[t.round][t.index] : costs_.sum[t.round][t.index];
  }

  // Orbit i's round r: its flock run and its paints handed over; false
  // when cancelled.
  bool run_orbit(int i, int r, const std::atomic<bool>& cancel) {
    // Seeding runs the explorer's start, on whichever thread takes the
    // orbit first.
    if (!orbits_[i])
      orbits_[i] = std::make_unique<Orbit>(job_.map, job_.grid, job_.run.points, orbit_seed(job_.seed, i),
                                           Orbit::OffPicture{job_.rebalance, job_.funnel});
    if (restart_before_[r]) orbits_[i]->restart();
    const bool ran = orbits_[i]->run(sizes_[r].steps, counts_, r % 2, cancel);
    orbits_[i]->hand_over(kPaintBandRows, paints_[r % 2][i]);
    return ran;
  }

  // Band b of round k added to the picture's version k mod 2, which held
  // the picture of round k - 2: first the samples round k - 1 changed, as
  // the other version has them, then round k's paints. Late rounds change
  // few of the samples they paint, so the carry is short.
  bool sum_band(int b, int k) {
    const int v = k % 2;
    const auto width = static_cast<std::uint64_t>(job_.grid.width);
    std::vector<std::uint64_t>& carried = changed_[1 - v][b];
    for (const std::uint64_t s : carried) counts_.carry(static_cast<int>(s % width), static_cast<int>(s / width), v);
    carried.clear();
    std::vector<std::uint64_t>& changed = changed_[v][b];
    BandSum sum{0, 0, 0};
    for (auto& orbit_paints : paints_[v]) {
      for (const Paint p : orbit_paints[b]) {
        const std::uint64_t s = paint_sample(p);
        const int x = static_cast<int>(s % width), y = static_cast<int>(s / width);
        const bool was_dark = counts_.at(x, y, v) == 0;
        if (const int rise = counts_.raise(x, y, paint_hits(p), v); rise > 0) {
          ++sum.changed;
          sum.newly_lit += was_dark;
          sum.raised += rise;
          changed.push_back(s);
        }
      }
      orbit_paints[b].clear();
    }
    sums_[v][b] = sum;
    return true;
  }

  // Round k summed: settled or not, restarted or not, and the size of
  // round k + 2, the next to read the picture. Under the lock.
  void decide(int k) {
    const RunLength& run = job_.run;
    long long changes = 0, newly_lit = 0;
    for (const BandSum& s : sums_[k % 2]) {
      changes += s.changed;
      newly_lit += s.newly_lit;
      hits_ += s.raised;
    }
    lit_ += newly_lit;
    const long long judged = run.settle_on_lit ? newly_lit : changes;
    const double meant = sizes_[k].meant;
    show_progress(changes, meant, k);
    int last = last_round_;
    if (run.passes == 0 && k + 1 >= run.min_rounds && k >= judge_from_ &&
        judged <= run.settle * std::min(meant, static_cast<double>(lit_))) {
      if (restarts_ >= run.restarts) {
        last = k + 1;
      } else {
        ++restarts_;
        // Round k + 1 is under way: the flocks start over after it, and
        // settling is judged again on what they paint.
        if (k + 2 <= last_round_) restart_before_[k + 2] = true;
        judge_from_ = k + 2;
      }
    }
    if (k + 2 <= std::min(last, last_round_)) sizes_[k + 2] = round_size();
    schedule_.decided(k, last);
    costs_.last_after[k] = last;
  }

  void show_progress(long long changes, double meant, int round) {
    const RunLength& run = job_.run;
    if (run.passes == 0 && lit_ > 0) {
      // Rounds change ever fewer samples: the share done is how far the
      // last one came towards the settling share, on a log scale.
      const double share = std::max(1e-12, static_cast<double>(changes) / std::max(1.0, meant));
      shown_ = std::max(
          shown_, std::clamp(std::log(share) / std::log(run.settle) * (restarts_ + 1) / (run.restarts + 1), 0.0, 0.99));
    } else {
      shown_ = static_cast<double>(round + 1) / (last_round_ + 1);
    }
  }

  using Clock = std::chrono::steady_clock;

  const PosterJob& job_;
  WorkerPool& pool_;
  PosterStats& stats_;
  const int orbit_count_;
  std::vector<std::unique_ptr<Orbit>> orbits_;
  SampleCounts counts_;
  const int bands_;
  const int last_round_;  // the most rounds the run may take

  std::mutex lock_;  // over everything below, but what a task of its own touches
  std::condition_variable ready_;
  RoundSchedule schedule_;
  std::size_t waiting_ = 0;
  bool stopped_ = false;
  double busy_ = 0.0, waited_ = 0.0, ending_ = 0.0;  // thread-seconds
  std::vector<RoundSize> sizes_;                     // by round, known once round - 2 is decided
  std::vector<char> restart_before_;                 // by round: the flocks start over first
  // Paints of two rounds at once, one being made and one being summed, by
  // round mod 2, then orbit, then band; and the samples each round's sums
  // changed, by round mod 2, then band, for the next round's sums to carry
  // into the other version.
  std::array<std::vector<std::vector<std::vector<Paint>>>, 2> paints_;
  std::array<std::vector<std::vector<std::uint64_t>>, 2> changed_;
  std::array<std::vector<BandSum>, 2> sums_;  // by round mod 2, then band
  RoundCosts costs_;
  long long lit_ = 0, hits_ = 0;
  int restarts_ = 0;
  int judge_from_ = 0;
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
