#include "tile_render.h"

#include <algorithm>

#include "frame.h"
#include "julia.h"
#include "offscreen_display.h"
#include "random_lock.h"

namespace quorimax::render {

namespace {

// A frame truncates toward zero, so a point up to a sample left of (or
// above) its rectangle still lands on the first column (row). One column
// and one row of margin take those points; they belong to the neighbouring
// tile and are dropped.
constexpr int kMargin = 1;

// Updates between two looks at the cancel flag: a few milliseconds.
constexpr long kCancelEvery = 64;

int lit_samples(const OffscreenDisplay& d) {
  int lit = 0;
  for (int y = kMargin; y < d.height(); ++y)
    for (int x = kMargin; x < d.width(); ++x) lit += d.at(x, y) != 0;
  return lit;
}

}  // namespace

long Updates_per_round(const TileRect& tile, int points) {
  const long samples = static_cast<long>(tile.width) * tile.height;
  return std::max<long>(1, samples / points);
}

TileResult Render_tile(const JuliaParams& map, const SampleGrid& grid, const TileRect& tile,
                       const RunLength& run, unsigned seed, const std::atomic<bool>& cancel) {
  TileResult result;
  OffscreenDisplay display(tile.width + kMargin, tile.height + kMargin);
  Julia j;
  j.degree = static_cast<std::int16_t>(map.degree);
  j.c = map.c;
  j.k = map.k;
  j.q = map.q;
  j.flockcount = static_cast<std::int16_t>(run.points);
  j.InstallDisplay(&display);
  Frame& f = *j.frameptr;
  const int centre_x = tile.x0 - kMargin + (f.GetMidx() - f.GetMinx());
  const int centre_y = tile.y0 - kMargin + (f.GetMidy() - f.GetMiny());
  // A restart fits the frame to the new flock; the frame is put back on the
  // tile each time: its centre sample shows the world point the grid has
  // there, and the zoom brings the scale to the grid's.
  auto restart = [&](unsigned s) {
    Seeded_reset(j, s);
    f.zoomfactor = 1.0;
    f.mult_zoomscale(f.halfy / (f.range * grid.scale));
    f.cx = grid.world_x(centre_x);
    f.cy = grid.world_y(centre_y);
  };
  restart(seed);
  int restarts = 0;

  const long per_round = Updates_per_round(tile, run.points);
  const int rounds = run.passes > 0 ? run.passes : run.max_rounds;
  for (int r = 0; r < rounds; ++r) {
    const long before = display.changes();
    for (long u = 0; u < per_round; ++u) {
      if (u % kCancelEvery == 0 && cancel.load(std::memory_order_relaxed)) {
        result.cancelled = true;
        return result;
      }
      j.Update();
    }
    result.updates += per_round;
    ++result.rounds;
    if (run.passes > 0 || r + 1 < run.min_rounds) continue;
    const long changed = display.changes() - before;
    if (changed <= run.settle * lit_samples(display)) {
      if (restarts >= run.restarts) break;
      ++restarts;
      restart(seed * 2654435761u + restarts);
    }
  }
  result.preimages = result.updates * j.rundegree * j.runflockcount;

  result.counts.resize(static_cast<std::size_t>(tile.width) * tile.height);
  for (int y = 0; y < tile.height; ++y)
    for (int x = 0; x < tile.width; ++x)
      result.counts[static_cast<std::size_t>(y) * tile.width + x] = display.at(x + kMargin, y + kMargin);
  return result;
}

}  // namespace quorimax::render
