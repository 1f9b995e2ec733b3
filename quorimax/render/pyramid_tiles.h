// A pyramid's pictures in memory and on disk: a level's pixels as sums of
// hits (a coarser level's as what its finer pixels make together), cut
// into tiles written as PNG, and each region's coarsest tile kept as counts
// for the finishing step to make the levels above from.
#pragma once

#include <string>
#include <vector>

#include "render_options.h"

namespace quorimax::render {

// Pixels of a level: each the sum of its samples' counts, as a poster's
// band has it, or for a coarser level what its finer pixels make.
struct LevelImage {
  int width = 0;
  int height = 0;
  std::vector<float> values;

  LevelImage() = default;
  LevelImage(int w, int h) : width(w), height(h), values(static_cast<std::size_t>(w) * h, 0.0f) {}
  float& at(int x, int y) { return values[static_cast<std::size_t>(y) * width + x]; }
  float at(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
  bool dark() const;
  // The part at x, y of w x h pixels; left of the image is dark.
  LevelImage part(int x, int y, int w, int h) const;
  // Copies all of from into this image at x, y.
  void place(const LevelImage& from, int x, int y);
};

// How a coarser pixel is made of the up to four finer ones it covers: the
// explorer's colours count hits, and a coarser poster's samples reach the
// top count where any finer one was hit, so its pixel takes the highest;
// the grey and fire ramps are densities, so theirs takes the mean.
enum class Coarsening { highest, mean };
Coarsening coarsening_of(Palette palette);

// The image half as wide and high, rounded up.
LevelImage halve(const LevelImage& fine, Coarsening rule);

// Where a pyramid's files go: DIR/NAME.dzi, its tiles in
// DIR/NAME_files/LEVEL/COL_ROW.png, the list of those in DIR/NAME_tiles.json,
// and the regions' counts in DIR/NAME_counts/LEVEL/COL_ROW.counts.
struct PyramidPlaces {
  std::string dir;
  std::string name;

  std::string dzi() const { return dir + "/" + name + ".dzi"; }
  std::string viewer() const { return dir + "/index.html"; }
  std::string tile_list() const { return dir + "/" + name + "_tiles.json"; }
  std::string tiles(int level) const { return dir + "/" + name + "_files/" + std::to_string(level); }
  std::string counts(int level) const { return dir + "/" + name + "_counts/" + std::to_string(level); }
  std::string tile(int level, int column, int row) const;
  std::string tile_counts(int level, int column, int row) const;
  // Makes the folders of levels 0 .. max_level; the message on failure.
  std::string make_folders(int max_level) const;
};

// A pyramid's name from its set's file: the name without its folder and
// extension, each character but letters, digits, '-', '_' and '.' made '_',
// and a leading '.', so that it is safe in a URL and in the viewer's page
// as it is.
std::string pyramid_name(const std::string& set_file);

// The tile as a PNG of the options' palette and bits, written whole (under
// a temporary name, renamed when complete); the message on failure.
std::string write_tile(const std::string& path, const LevelImage& tile, const RenderOptions& options);
// The tile's values as a compressed file of counts, written whole.
std::string write_counts(const std::string& path, const LevelImage& tile);
// Reads one; false when there is none. A file that is there but not a
// whole one of counts sets error.
bool read_counts(const std::string& path, LevelImage& tile, std::string& error);

}  // namespace quorimax::render
