// The list of the tiles a pyramid has, written beside its .dzi, so that a
// viewer asks only for tiles that are there: most of a deep pyramid is
// space where the set is not, whose tiles are never written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pyramid_plan.h"
#include "pyramid_tiles.h"

namespace quorimax::render {

// One bit a tile of each level, row by row, the first tile in the lowest
// bit of the first byte.
struct TileList {
  std::vector<std::vector<std::uint8_t>> levels;

  bool has(const PyramidPlan& plan, int level, int column, int row) const;
};

// The tiles of plan found under places' level folders; names that are no
// tile of the plan (a temporary, a tile of another size) are not tiles.
TileList find_tiles(const PyramidPlaces& places, const PyramidPlan& plan);

// The list as JSON: the finest level's size, the tile side and a bitmap a
// level in base64, level 0 first.
std::string tile_list_json(const PyramidPlan& plan, const TileList& list);

// Finds the tiles and writes their list whole; the message on failure.
std::string write_tile_list(const PyramidPlaces& places, const PyramidPlan& plan);

}  // namespace quorimax::render
