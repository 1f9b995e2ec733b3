/*
 * Turns drawn regions into tile files and builds the rest of the pyramid from them. write_region
 * cuts one region into tiles at each of its levels, halving the image in between, and ends by
 * storing the counts of the single tile left. make_coarse_levels reads those counts back, perhaps
 * in another process, and climbs level by level, storing counts at each for the next. The counts
 * files are thus all that passes between the tasks and the finish.
 */
#include "pyramid_levels.h"

#include <sys/stat.h>

#include <algorithm>

#include "pc_writer/file_writer.h"
#include "pyramid_viewer.h"

namespace quorimax::render {

namespace {

// A dark tile is neither written nor tallied. A failed stat after a good write only leaves the
// byte total short.
std::string write_lit_tile(const PyramidPlaces& places, int level, int column, int row, const LevelImage& tile,
                           const RenderOptions& o, WriteTally& tally) {
  if (tile.dark()) return "";
  const std::string path = places.tile(level, column, row);
  if (std::string e = write_tile(path, tile, o); !e.empty()) return e;
  struct stat written {};
  if (::stat(path.c_str(), &written) == 0) tally.bytes += written.st_size;
  ++tally.tiles;
  return "";
}

}  // namespace

std::string write_region(const PyramidPlaces& places, const PyramidPlan& plan, int region, LevelImage image,
                         const RenderOptions& o, WriteTally& tally) {
  const int column = region % plan.region_columns(), row = region / plan.region_columns();
  const Coarsening rule = coarsening_of(o.palette);
  // A full region goes from 2048 pixels a side through 1024 and 512 to 256, which is 8x8, 4x4, 2x2
  // and then one tile.
  for (int up = 0; up <= kRegionLevels; ++up) {
    const int level = plan.max_level - up;
    // The region's first tile at this level, and its tiles across and down.
    const int tiles_across = (image.width + kTileSide - 1) / kTileSide;
    const int tiles_down = (image.height + kTileSide - 1) / kTileSide;
    // Region column 3 starts at tile column 24 on the finest level, then at 12, 6 and 3.
    const int first_column = column << (kRegionLevels - up), first_row = row << (kRegionLevels - up);
    for (int ty = 0; ty < tiles_down; ++ty)
      for (int tx = 0; tx < tiles_across; ++tx) {
        // Tiles at the picture's right and bottom edges are cut to what is left of the image.
        const int w = std::min(kTileSide, image.width - tx * kTileSide);
        const int h = std::min(kTileSide, image.height - ty * kTileSide);
        const LevelImage tile = image.part(tx * kTileSide, ty * kTileSide, w, h);
        if (std::string e = write_lit_tile(places, level, first_column + tx, first_row + ty, tile, o, tally);
            !e.empty())
          return e;
      }
    // No halving after the last turn: the image must stay the region level's tile for write_counts
    // below.
    if (up < kRegionLevels) image = halve(image, rule);
  }
  // Called whether or not the tile was lit, since make_coarse_levels takes a missing file for a
  // region not drawn.
  return write_counts(places.tile_counts(plan.region_level, column, row), image);
}

std::string make_coarse_levels(const PyramidPlaces& places, const PyramidPlan& plan, const std::vector<int>& occupied,
                               const RenderOptions& o, const std::atomic<bool>& cancel, WriteTally& tally) {
  // Every region is checked before any coarse tile is written, so a finish run too early changes
  // no tiles.
  for (int region : occupied) {
    const int column = region % plan.region_columns(), row = region / plan.region_columns();
    struct stat there {};
    if (::stat(places.tile_counts(plan.region_level, column, row).c_str(), &there) != 0)
      return "region " + std::to_string(region) + " (tile " + std::to_string(column) + "_" + std::to_string(row) +
             " of level " + std::to_string(plan.region_level) +
             ") is not drawn yet: run every task before --finish";
  }
  const Coarsening rule = coarsening_of(o.palette);
  // Finer levels must come first, as each level is made from the counts of the one below it.
  for (int level = plan.region_level - 1; level >= 0; --level) {
    const int finer = level + 1;
    for (int row = 0; row < plan.rows(level); ++row)
      for (int column = 0; column < plan.columns(level); ++column) {
        if (cancel.load()) return "interrupted";
        // The area of up to 2x2 finer tiles, cut at the picture's edge: with a finer level 600
        // wide, column 1 covers 600 - 512 = 88 pixels.
        const int w = std::min(2 * kTileSide, plan.level_width(finer) - 2 * kTileSide * column);
        const int h = std::min(2 * kTileSide, plan.level_height(finer) - 2 * kTileSide * row);
        LevelImage fine(w, h);
        bool any = false;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            const int c = 2 * column + dx, r = 2 * row + dy;
            if (c >= plan.columns(finer) || r >= plan.rows(finer)) continue;
            LevelImage child;
            std::string error;
            // False with an empty error passes over the child and leaves its quarter as it was;
            // false with a message ends the work.
            if (!read_counts(places.tile_counts(finer, c, r), child, error)) {
              if (!error.empty()) return error;
              continue;
            }
            fine.place(child, dx * kTileSide, dy * kTileSide);
            any = true;
          }
        if (!any) continue;
        const LevelImage tile = halve(fine, rule);
        if (std::string e = write_lit_tile(places, level, column, row, tile, o, tally); !e.empty()) return e;
        // The next coarser level reads these counts, not the tile's picture.
        if (std::string e = write_counts(places.tile_counts(level, column, row), tile); !e.empty()) return e;
      }
  }
  return "";
}

std::string write_descriptor(const PyramidPlaces& places, const PyramidPlan& plan) {
  const std::string dzi =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<Image xmlns=\"http://schemas.microsoft.com/deepzoom/2008\" Format=\"png\" Overlap=\"0\" TileSize=\"" +
      std::to_string(kTileSide) + "\">\n  <Size Width=\"" + std::to_string(plan.width) + "\" Height=\"" +
      std::to_string(plan.height) + "\"/>\n</Image>\n";
  std::string reason;
  // The viewer goes first, so that the .dzi, which render_pyramid takes as the sign of a complete
  // pyramid, appears only once the rest is written.
  if (!pc::writer::write_file(places.viewer(), pyramid_viewer_html(places.name, plan.width, plan.height), reason))
    return "cannot write " + places.viewer() + ": " + reason;
  if (!pc::writer::write_file(places.dzi(), dzi, reason)) return "cannot write " + places.dzi() + ": " + reason;
  return "";
}

}  // namespace quorimax::render
