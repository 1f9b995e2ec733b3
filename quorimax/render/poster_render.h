// A whole poster: the picture cut into tiles, each drawn by a panel of its
// own on some thread, gathered into bands of full rows that are handed on
// top to bottom as soon as each band is complete. A tile's start is seeded
// from its own index, so the picture does not depend on the threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "julia_stream.h"
#include "poster_view.h"
#include "tile_render.h"

namespace quorimax::render {

struct TilePlan {
  int width;  // pixels
  int height;
  int supersample;
  std::vector<int> column_x;  // pixel column where each tile column starts, and the width at the end
  std::vector<int> band_y;    // pixel row where each band starts, and the height at the end
  int columns() const { return static_cast<int>(column_x.size()) - 1; }
  int bands() const { return static_cast<int>(band_y.size()) - 1; }
  int tiles() const { return columns() * bands(); }
};

// Tiles of about 1024 x 1024 samples: big enough that a tile's share of the
// set fills in as a panel's does, small enough for many at once in memory.
TilePlan Plan_tiles(int width, int height, int supersample);

// The seed of tile i of a run seeded with seed.
unsigned Tile_seed(unsigned seed, int tile);

struct PosterStats {
  long long preimages = 0;
  double tile_seconds = 0.0;  // summed over the tiles: the time the threads spent drawing
  int tiles = 0;
};

struct PosterJob {
  JuliaParams map;
  SampleGrid grid;
  RunLength run;
  unsigned seed;
  int threads;
};

// For each band, top to bottom: its first pixel row, its height and the
// hits of its pixels (width x height sums of the samples' colours, each
// 0 .. 15 x supersample squared). Returning false stops the run.
using BandSink = std::function<bool(int y, int height, const std::vector<std::uint16_t>& sums)>;
// Called now and then from the calling thread with the share done, 0 .. 1.
using ProgressSink = std::function<void(double done)>;

// Draws the poster; false when cancelled or a sink said stop.
bool Render_poster(const PosterJob& job, const TilePlan& plan, const BandSink& band,
                   const ProgressSink& progress, const std::atomic<bool>& cancel, PosterStats& stats);

}  // namespace quorimax::render
