// The pyramid's finest level drawn a region at a time: each region is a
// poster of its own, a zoomed view of the whole picture's plane seeded from
// its number, so that what a region shows depends on nothing but the set,
// the options and where it is; the regions the set lies in are found first
// from a small overview of the whole.
#pragma once

#include <atomic>
#include <vector>

#include "poster_render.h"
#include "pyramid_plan.h"
#include "pyramid_tiles.h"

namespace quorimax::render {

struct PyramidJob {
  PosterJob whole;  // the finest level as one poster would draw it
  int supersample;
  PyramidPlan plan;
};

// The finest level's samples for a pyramid seen in view: those of a poster
// of the poster level's size and that view, each pixel of it cut into the
// finest level's 2^n x 2^n, so that the poster level's pixels are the
// poster's.
SampleGrid finest_grid(const PosterView& view, const PyramidPlan& plan, int supersample);

// The numbers (row by row, ascending) of the regions the set lies in: an
// overview of the whole picture, a pixel for kOverviewCell x kOverviewCell
// finest ones, drawn as a poster; a region is kept where it or the cells
// around it lit. false when cancelled.
bool occupied_regions(const PyramidJob& job, const std::atomic<bool>& cancel, PosterStats& stats,
                      std::vector<int>& regions);

// The region's finest pixels, its part of the picture (clipped at the
// picture's edges): a poster of the region and a margin of a point's size
// around it, so that points beside the region draw into it as they would
// in one picture. false when cancelled.
bool render_region(const PyramidJob& job, int region, const std::atomic<bool>& cancel, PosterStats& stats,
                   LevelImage& finest);

}  // namespace quorimax::render
