// A whole poster: orbits of the set's flock, each followed over the whole
// picture on some thread, round after round until the picture settles, then
// handed on in bands of full rows, top to bottom. Each orbit's start is
// seeded from its own index and the rounds add up the same whatever the
// threads, so the picture does not depend on them.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "julia_stream.h"
#include "poster_view.h"
#include "region_funnel.h"
#include "round_schedule.h"

namespace quorimax::render {

struct RunLength {
  int points;      // flock size of each orbit
  int passes;      // rounds to run; 0: until the picture settles
  double settle;   // with passes 0: stop once a round changes fewer than this share of the lit samples
  int min_rounds;  // rounds always run before settling is judged
  int max_rounds;  // never more than these when settling
  int restarts;    // with passes 0: times the flocks start over once settled
  // Settling judged on the samples a round lights rather than on all it
  // changes: a pyramid's region, whose points land as the map's measure
  // has them, raises its rarely hit samples' counts for hundreds of rounds.
  bool settle_on_lit = false;
};

struct BandPlan {
  int width;  // pixels
  int height;
  int supersample;
  std::vector<int> band_y;  // pixel row where each band starts, and the height at the end
  int bands() const { return static_cast<int>(band_y.size()) - 1; }
};

// Bands of 64 rows.
BandPlan plan_bands(int width, int height, int supersample);

// The seed of orbit i of a run seeded with seed.
unsigned orbit_seed(unsigned seed, int orbit);

struct PosterStats {
  long long preimages = 0;
  long long hits = 0;  // the finished picture's counts summed: what the preimages were for
  double busy_seconds = 0.0;  // summed over the threads: the time they spent drawing
  // Thread-seconds the threads spent waiting for work while rounds were
  // still to start, and once every orbit's last round had started.
  double waited_seconds = 0.0;
  double ending_seconds = 0.0;
  RoundCosts costs;  // of the rounds' parts, to replay on other thread counts
  int orbits = 0;
  int rounds = 0;
};

struct PosterJob {
  JuliaParams map;
  SampleGrid grid;
  RunLength run;
  unsigned seed;
  int threads;
  int point_size;  // pixels a side each lit sample is drawn with
  // How flocks count off the picture (Orbit::OffPicture): a zoomed part of
  // a larger picture, a pyramid's region, sets them.
  bool rebalance = false;
  Funnel funnel{};
};

// Each band's hits: its first pixel row, its height and the hits of its
// pixels (width x height sums of the samples' colours, each 0 .. 15 x
// supersample squared), each sample drawn as a square of point_size x
// point_size pixels, the highest count where squares meet. prepare runs on
// the drawing threads, for several bands at once, so that what turns the
// sums into output is shared out too; hand_on then takes the prepared
// bands in order, top to bottom, on the calling thread, and returning false
// stops the run.
struct BandSink {
  std::function<void(int band, int y, int height, const std::vector<std::uint16_t>& sums)> prepare;
  std::function<bool(int band)> hand_on;
};
// Called now and then from the calling thread with the share done, 0 .. 1.
using ProgressSink = std::function<void(double done)>;

// Draws the poster; false when cancelled or a sink said stop. Throws
// std::system_error when a thread cannot be started, once none is running.
bool render_poster(const PosterJob& job, const BandPlan& plan, const BandSink& band, const ProgressSink& progress,
                   const std::atomic<bool>& cancel, PosterStats& stats);

}  // namespace quorimax::render
