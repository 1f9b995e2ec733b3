/*
 * Finds the regions the set lies in and draws them one at a time. Both jobs hand render_poster an
 * altered copy of the whole picture's PosterJob, with a grid cut from the whole's by grid_part and
 * a sink that takes the sums band by band. occupied_regions draws the whole picture coarsely and
 * marks the regions near each hit; render_region draws one region with a margin and keeps only the
 * region's own pixels. Both add their statistics to the caller's totals even when cancelled, and
 * then return false.
 */
#include "pyramid_region.h"

#include <algorithm>
#include <mutex>

#include "render_knobs.h"

namespace quorimax::render {

namespace {

void add_stats(PosterStats& total, const PosterStats& part) {
  total.preimages += part.preimages;
  total.busy_seconds += part.busy_seconds;
  total.orbits += part.orbits;
  total.rounds += part.rounds;
}

// A grid of width x height samples whose first lies where sample x0, y0 of
// the whole grid does, each `coarser` of the whole grid's samples a side.
SampleGrid grid_part(const SampleGrid& whole, long long x0, long long y0, int width, int height, double coarser) {
  SampleGrid g;
  g.width = width;
  g.height = height;
  g.midx = 0;
  g.midy = 0;
  g.cx = whole.world_x(static_cast<double>(x0));
  g.cy = whole.world_y(static_cast<double>(y0));
  g.scale = whole.scale / coarser;
  return g;
}

}  // namespace

// Scaling the middle and the scale together keeps the view in place: with the poster level two
// below the finest, finer is 4 and the poster's sample 10 falls where finest sample 40 does. The
// width and height come from the plan instead, since the poster level's were rounded up and may
// not multiply back exactly.
SampleGrid finest_grid(const PosterView& view, const PyramidPlan& plan, int supersample) {
  const int finer = 1 << (plan.max_level - plan.poster_level);
  SampleGrid g = grid_of(view, plan.level_width(plan.poster_level), plan.level_height(plan.poster_level), supersample);
  g.width = plan.width * supersample;
  g.height = plan.height * supersample;
  g.midx *= finer;
  g.midy *= finer;
  g.scale *= finer;
  return g;
}

bool occupied_regions(const PyramidJob& job, const std::atomic<bool>& cancel, PosterStats& stats,
                      std::vector<int>& regions) {
  const PyramidPlan& plan = job.plan;
  regions.clear();
  if (plan.regions() == 1) {
    // The whole picture is one region: no overview could save anything.
    regions.push_back(0);
    return true;
  }
  const int width = (plan.width + kOverviewCell - 1) / kOverviewCell;
  const int height = (plan.height + kOverviewCell - 1) / kOverviewCell;
  PosterJob overview = job.whole;
  // One overview sample is one cell: with supersample 2 it spans 256 of the whole grid's samples a
  // side.
  overview.grid = grid_part(job.whole.grid, 0, 0, width, height, static_cast<double>(kOverviewCell) * job.supersample);
  overview.point_size = 1;
  const BandPlan bands = plan_bands(width, height, 1);
  std::vector<char> kept(static_cast<std::size_t>(plan.regions()), 0);
  std::mutex kept_lock;
  const int columns = plan.region_columns();
  BandSink sink;
  // Each band gathers its regions in a list of its own and takes the lock only to merge them, so
  // bands prepared at once hardly wait for each other.
  sink.prepare = [&](int, int y, int rows, const std::vector<std::uint16_t>& sums) {
    std::vector<int> lit;
    for (int row = 0; row < rows; ++row)
      for (int x = 0; x < width; ++x)
        if (sums[static_cast<std::size_t>(row) * width + x] != 0) {
          // The cell and its neighbours, in finest pixels.
          const long long left = std::max(0LL, (x - 1LL) * kOverviewCell);
          // The right and bottom ends are the last pixel inside the picture, which keeps the
          // region numbers below within the plan.
          const long long right = std::min<long long>(plan.width, (x + 2LL) * kOverviewCell) - 1;
          const long long top = std::max(0LL, (y + row - 1LL) * kOverviewCell);
          const long long bottom = std::min<long long>(plan.height, (y + row + 2LL) * kOverviewCell) - 1;
          // A hit in cell column 16 spans pixels 1920 to 2303 and so keeps region columns 0 and 1:
          // a hit beside a border keeps the region across it too.
          for (long long ry = top / kRegionSide; ry <= bottom / kRegionSide; ++ry)
            for (long long rx = left / kRegionSide; rx <= right / kRegionSide; ++rx)
              lit.push_back(static_cast<int>(ry * columns + rx));
        }
    const std::lock_guard<std::mutex> hold(kept_lock);
    for (int r : lit) kept[static_cast<std::size_t>(r)] = 1;
  };
  // Nothing is left to hand on, as prepare has already taken what it needs from the sums.
  sink.hand_on = [](int) { return true; };
  PosterStats part;
  const bool drawn = render_poster(overview, bands, sink, nullptr, cancel, part);
  add_stats(stats, part);
  if (!drawn) return false;
  // Reading the marks in order gives each region once and ascending, which share_of expects.
  for (int r = 0; r < plan.regions(); ++r)
    if (kept[static_cast<std::size_t>(r)] != 0) regions.push_back(r);
  return true;
}

bool render_region(const PyramidJob& job, int region, const std::atomic<bool>& cancel, PosterStats& stats,
                   LevelImage& finest) {
  const PyramidPlan& plan = job.plan;
  const int x0 = region % plan.region_columns() * kRegionSide, y0 = region / plan.region_columns() * kRegionSide;
  const int width = std::min(kRegionSide, plan.width - x0), height = std::min(kRegionSide, plan.height - y0);
  // A point painted just outside the region can reach into it, so a border of one point size is
  // drawn as well. It is cut off at the picture's own edges: in a picture 3000 wide with point
  // size 3, region column 1 has 952 pixels, a left margin of 3 and none on the right, 955 drawn.
  const int margin = job.whole.point_size;
  const int left = std::min(margin, x0), top = std::min(margin, y0);
  const int right = std::min(margin, plan.width - x0 - width), bottom = std::min(margin, plan.height - y0 - height);
  const int drawn_width = left + width + right, drawn_height = top + height + bottom;
  const int k = job.supersample;
  PosterJob poster = job.whole;
  // Pixels become samples through k. The product is taken in long long, as the finest level may be
  // 2^20 pixels a side.
  poster.grid = grid_part(job.whole.grid, static_cast<long long>(x0 - left) * k, static_cast<long long>(y0 - top) * k,
                          drawn_width * k, drawn_height * k, 1.0);
  // The seed depends on the region's number and not on the task, so the way the work is shared out
  // does not change it.
  poster.seed = orbit_seed(job.whole.seed, region);
  poster.rebalance = true;
  poster.run.settle_on_lit = true;
  const SampleGrid& g = poster.grid;
  const WorldBox drawn_box{g.world_x(0), g.world_x(g.width), g.world_y(g.height), g.world_y(0)};
  // The funnel's limit is taken from the whole picture's extent, so it is the same for every
  // region; only the box differs.
  const double whole_width = static_cast<double>(job.whole.grid.width) / job.whole.grid.scale;
  const double whole_height = static_cast<double>(job.whole.grid.height) / job.whole.grid.scale;
  poster.funnel = funnel_of(job.whole.map, drawn_box, std::max(whole_width, whole_height) / kFunnelWidest);
  finest = LevelImage(width, height);
  BandSink sink;
  // Bands are whole rows of the drawing: each writes rows of its own.
  sink.prepare = [&](int, int y, int rows, const std::vector<std::uint16_t>& sums) {
    for (int row = 0; row < rows; ++row) {
      // Drawn row top is the region's row 0; rows of the margin fall outside the range and are
      // dropped.
      const int at = y + row - top;
      if (at < 0 || at >= height) continue;
      for (int x = 0; x < width; ++x)
        finest.at(x, at) = sums[static_cast<std::size_t>(row) * drawn_width + left + x];
    }
  };
  sink.hand_on = [](int) { return true; };
  PosterStats part;
  const bool drawn = render_poster(poster, plan_bands(drawn_width, drawn_height, k), sink, nullptr, cancel, part);
  add_stats(stats, part);
  return drawn;
}

}  // namespace quorimax::render
