#include "poster_render.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace quorimax::render {

namespace {

constexpr int kTileSamples = 1024;
// What memory allows at once: a drawing tile holds its display, its counts
// and its panel's table (a few megabytes); the finished bands waiting for
// their turn to be written hold two bytes a pixel.
constexpr int kMaxWorkers = 64;
constexpr long long kBandBudgetBytes = 256LL << 20;

// Starts of n nearly equal parts of size.
std::vector<int> split(int size, int parts) {
  std::vector<int> starts(parts + 1);
  for (int i = 0; i <= parts; ++i) starts[i] = static_cast<int>(static_cast<long long>(size) * i / parts);
  return starts;
}

struct Band {
  std::vector<std::uint16_t> sums;
  int tiles_done = 0;
};

// Preview pixels at most along a side and for a tile, and a tile's weight
// when full of the set against an empty one (which still runs its first
// rounds).
constexpr int kPreviewSide = 512;
constexpr int kPreviewTile = 32;
constexpr double kFullTileWeight = 5.0;

// How long each tile will take, roughly: a quick small picture of the whole
// view tells the tiles that hold much of the set from the empty ones. Only
// the order of drawing follows from it, never a pixel.
std::vector<double> estimate_costs(const PosterJob& job, const TilePlan& plan, const std::atomic<bool>& cancel) {
  const int columns = plan.columns(), bands = plan.bands();
  if (plan.tiles() == 1) return {1.0};
  const int look = std::clamp(kPreviewSide / std::max(columns, bands), 1, kPreviewTile);
  const int width = std::max(16, columns * look), height = std::max(16, bands * look);
  const PosterView view{job.grid.cx, job.grid.cy, job.grid.midx / job.grid.scale};
  const SampleGrid grid = Grid_of(view, width, height, 1);
  const RunLength run{job.run.points, 0, 0.01, 2, 8, 0};
  const TileResult preview = Render_tile(job.map, grid, TileRect{0, 0, width, height}, run, job.seed, cancel);
  std::vector<double> lit(static_cast<std::size_t>(plan.tiles()), 0.0);
  if (preview.cancelled) return std::vector<double>(lit.size(), 1.0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (preview.counts[static_cast<std::size_t>(y) * width + x] != 0)
        lit[static_cast<std::size_t>(std::min(y / look, bands - 1)) * columns + std::min(x / look, columns - 1)] += 1;
  const double most = std::max(1.0, *std::max_element(lit.begin(), lit.end()));
  for (double& l : lit) l = 1.0 + (kFullTileWeight - 1.0) * l / most;
  return lit;
}

}  // namespace

TilePlan Plan_tiles(int width, int height, int supersample) {
  TilePlan plan;
  plan.width = width;
  plan.height = height;
  plan.supersample = supersample;
  const int tile_pixels = std::max(16, kTileSamples / supersample);
  plan.column_x = split(width, (width + tile_pixels - 1) / tile_pixels);
  plan.band_y = split(height, (height + tile_pixels - 1) / tile_pixels);
  return plan;
}

unsigned Tile_seed(unsigned seed, int tile) {
  // A multiplicative mix, so that neighbouring tiles and seeds start far
  // apart in the generator's sequence.
  std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(tile) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

bool Render_poster(const PosterJob& job, const TilePlan& plan, const BandSink& band_sink,
                   const ProgressSink& progress, const std::atomic<bool>& cancel, PosterStats& stats) {
  const int columns = plan.columns();
  const int bands = plan.bands();
  const int tiles = plan.tiles();
  const int k = plan.supersample;
  const int threads = std::clamp(std::min(job.threads, kMaxWorkers), 1, tiles);
  // Bands in memory at once: as many as their share of the memory allows,
  // so that the costliest tiles of many bands can start early and no thread
  // is left waiting for a slow one at the end.
  const long long band_bytes = static_cast<long long>(plan.width) * (plan.band_y[1] - plan.band_y[0]) * 2;
  const int window = static_cast<int>(std::min<long long>(bands, std::max<long long>(2, kBandBudgetBytes / band_bytes)));

  const std::vector<double> cost = estimate_costs(job, plan, cancel);
  double total_cost = 0.0;
  for (double c : cost) total_cost += c;
  double done_cost = 0.0;

  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::unique_ptr<Band>> band(bands);
  std::vector<bool> taken(static_cast<std::size_t>(tiles), false);
  int taken_count = 0;
  int written = 0;  // bands handed on
  bool stop = false;
  // The costliest tile not yet taken among the bands that may be in memory,
  // or -1: the long tiles start first, so no thread is left with one at the
  // end while the others wait.
  auto pick = [&] {
    int best = -1;
    const int end = std::min(tiles, (written + window) * columns);
    for (int t = written * columns; t < end; ++t)
      if (!taken[t] && (best < 0 || cost[t] > cost[best])) best = t;
    return best;
  };

  auto worker = [&] {
    for (;;) {
      int tile;
      {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return stop || taken_count == tiles || pick() >= 0; });
        if (stop || taken_count == tiles) return;
        tile = pick();
        taken[tile] = true;
        ++taken_count;
        const int b = tile / columns;
        if (!band[b]) {
          band[b] = std::make_unique<Band>();
          band[b]->sums.assign(static_cast<std::size_t>(plan.width) * (plan.band_y[b + 1] - plan.band_y[b]), 0);
        }
      }
      const int b = tile / columns;
      const int c = tile % columns;
      const TileRect rect{plan.column_x[c] * k, plan.band_y[b] * k, (plan.column_x[c + 1] - plan.column_x[c]) * k,
                          (plan.band_y[b + 1] - plan.band_y[b]) * k};
      const auto start = std::chrono::steady_clock::now();
      const TileResult result = Render_tile(job.map, job.grid, rect, job.run, Tile_seed(job.seed, tile), cancel);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (result.cancelled) {
        const std::lock_guard<std::mutex> hold(lock);
        stop = true;
        changed.notify_all();
        return;
      }
      // Each tile owns its own pixels of the band: no lock needed to fill them.
      std::vector<std::uint16_t>& sums = band[b]->sums;
      const int x0 = plan.column_x[c];
      for (int sy = 0; sy < rect.height; ++sy) {
        std::uint16_t* row = &sums[static_cast<std::size_t>(sy / k) * plan.width + x0];
        const std::uint8_t* counts = &result.counts[static_cast<std::size_t>(sy) * rect.width];
        for (int sx = 0; sx < rect.width; ++sx) row[sx / k] = static_cast<std::uint16_t>(row[sx / k] + counts[sx]);
      }
      const std::lock_guard<std::mutex> hold(lock);
      ++band[b]->tiles_done;
      done_cost += cost[tile];
      stats.preimages += result.preimages;
      stats.tile_seconds += seconds;
      ++stats.tiles;
      changed.notify_all();
    }
  };

  std::vector<std::thread> pool;
  pool.reserve(threads);
  for (int t = 0; t < threads; ++t) pool.emplace_back(worker);

  bool complete = true;
  for (int b = 0; b < bands && complete; ++b) {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
      if (stop || cancel.load()) {
        complete = false;
        break;
      }
      if (band[b] && band[b]->tiles_done == columns) break;
      changed.wait_for(hold, std::chrono::milliseconds(100));
      if (progress) {
        const double done = done_cost / total_cost;
        hold.unlock();
        progress(done);
        hold.lock();
      }
    }
    if (!complete) break;
    std::unique_ptr<Band> finished = std::move(band[b]);
    hold.unlock();
    if (!band_sink(plan.band_y[b], plan.band_y[b + 1] - plan.band_y[b], finished->sums)) complete = false;
    finished.reset();
    hold.lock();
    ++written;
    if (!complete) stop = true;
    changed.notify_all();
  }
  {
    const std::lock_guard<std::mutex> hold(lock);
    stop = true;
    changed.notify_all();
  }
  for (std::thread& t : pool) t.join();
  if (complete && progress) progress(1.0);
  return complete && !cancel.load();
}

}  // namespace quorimax::render
