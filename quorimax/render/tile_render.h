// One tile of a poster, drawn by a panel of its own: a Julia set object on
// an off-screen display the size of the tile (plus a margin), its frame
// placed on the tile's part of the plane at the poster's scale. Hits outside
// the tile are counted by the panel's table as when the explorer zooms in.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "julia_stream.h"
#include "poster_view.h"

namespace quorimax::render {

struct TileRect {
  int x0;  // first sample column and row of the tile in the grid
  int y0;
  int width;  // samples
  int height;
};

struct RunLength {
  int points;           // flock size
  int passes;           // rounds to run; 0: until the picture settles
  double settle;        // with passes 0: stop once a round changes fewer than this share of the lit samples
  int min_rounds;       // rounds always run before settling is judged
  int max_rounds;       // never more than these when settling
  int restarts;         // with passes 0: times the flock starts over once settled
};

struct TileResult {
  std::vector<std::uint8_t> counts;  // width x height colours 0 .. 15, row by row
  long updates = 0;
  long preimages = 0;
  int rounds = 0;
  bool cancelled = false;
};

// Samples per round of a tile: a round draws about as many points as the
// tile has samples, so settling means the same for every tile size.
long Updates_per_round(const TileRect& tile, int points);

// Draws the tile; cancel is checked every few updates.
TileResult Render_tile(const JuliaParams& map, const SampleGrid& grid, const TileRect& tile,
                       const RunLength& run, unsigned seed, const std::atomic<bool>& cancel);

}  // namespace quorimax::render
