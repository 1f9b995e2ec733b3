#include "poster_render.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr int kTileSamples = 1024;
// What memory allows at once: a drawing tile holds its display, its counts
// and its panel's table (a few megabytes); the finished bands waiting for
// their turn to be written hold two bytes a pixel.
constexpr int kMaxWorkers = 64;
constexpr long long kBandBudgetBytes = 384LL << 20;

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
  // Bands in memory at once: enough tiles for every thread and a few bands
  // more, so that threads go on while the slowest tiles of a band finish;
  // as many as the bands' share of the memory allows.
  const long long band_bytes = static_cast<long long>(plan.width) * (plan.band_y[1] - plan.band_y[0]) * 2;
  const int affordable = static_cast<int>(std::max<long long>(2, kBandBudgetBytes / band_bytes));
  const int window = std::min(affordable, std::max(4, (2 * threads + columns - 1) / columns + 2));

  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::unique_ptr<Band>> band(bands);
  int next_tile = 0;
  int written = 0;  // bands handed on
  bool stop = false;

  auto worker = [&] {
    for (;;) {
      int tile;
      {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] {
          return stop || next_tile >= tiles || next_tile / columns < written + window;
        });
        if (stop || next_tile >= tiles) return;
        tile = next_tile++;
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
        const double done = static_cast<double>(stats.tiles) / tiles;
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
