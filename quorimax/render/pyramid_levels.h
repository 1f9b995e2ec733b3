// The pyramid's levels written: a region's own, from its finest pixels up
// to the level where it is one tile (whose counts are kept), then, once
// every region is done, the levels above made from those counts, and the
// .dzi that names the whole. Only tiles with something lit are written.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "pyramid_plan.h"
#include "pyramid_tiles.h"
#include "render_options.h"

namespace quorimax::render {

struct WriteTally {
  long long tiles = 0;
  long long bytes = 0;
};

// The region's tiles at its kRegionLevels + 1 levels, and its counts at the
// coarsest of them, written last, so that they tell the region is done;
// the message on failure.
std::string write_region(const PyramidPlaces& places, const PyramidPlan& plan, int region, LevelImage finest,
                         const RenderOptions& options, WriteTally& tally);

// The levels above the regions' one, each tile from the up to four below
// it; first the message naming a region of occupied whose counts are
// missing, if one is.
std::string make_coarse_levels(const PyramidPlaces& places, const PyramidPlan& plan, const std::vector<int>& occupied,
                               const RenderOptions& options, const std::atomic<bool>& cancel, WriteTally& tally);

// The .dzi, and index.html beside it that views it from any static server.
std::string write_descriptor(const PyramidPlaces& places, const PyramidPlan& plan);

}  // namespace quorimax::render
