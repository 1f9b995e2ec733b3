/*
 * Scans a pyramid's level folders for finished tiles and publishes what it finds as JSON. Each
 * file name that parses and fits the plan sets one bit, numbered by bit_of, in its level's bitmap;
 * the bitmaps then go out in base64, in level order. The lookup, the scan and the viewer's script
 * have to agree on that numbering, so a change to one is a change to all three.
 */
#include "pyramid_tile_list.h"

#include <dirent.h>

#include <cstddef>

#include "pc_writer/file_writer.h"

namespace quorimax::render {

namespace {

// With 5 columns, column 2 of row 1 is bit 7, the top bit of byte 0. Column 0 of the row after the
// last gives the level's tile count.
std::size_t bit_of(const PyramidPlan& plan, int level, int column, int row) {
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(plan.columns(level)) +
         static_cast<std::size_t>(column);
}

// "COL_ROW.png" of plain decimal numbers, or false.
bool read_tile_name(const char* name, long& column, long& row) {
  const auto number = [&name](long& value) {
    if (*name < '0' || *name > '9') return false;
    value = 0;
    for (; *name >= '0' && *name <= '9'; ++name) {
      value = value * 10 + (*name - '0');
      // Tested after each digit, so a long run of digits is refused before value can overflow.
      if (value > kMaxPyramidSide) return false;
    }
    return true;
  };
  if (!number(column) || *name++ != '_' || !number(row)) return false;
  return std::string(name) == ".png";
}

std::string base64(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  // The last group may hold one or two bytes, padded with '=': the single byte 0x05 becomes
  // "BQ==".
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    const unsigned group =
        static_cast<unsigned>(bytes[i]) << 16 | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
    out += kDigits[group >> 18 & 63];
    out += kDigits[group >> 12 & 63];
    out += left > 1 ? kDigits[group >> 6 & 63] : '=';
    out += left > 2 ? kDigits[group & 63] : '=';
  }
  return out;
}

}  // namespace

bool TileList::has(const PyramidPlan& plan, int level, int column, int row) const {
  // Without the column test, a column past the right edge would read a bit of the next row.
  if (level < 0 || level >= static_cast<int>(levels.size()) || column < 0 || row < 0 || column >= plan.columns(level) ||
      row >= plan.rows(level))
    return false;
  const std::size_t bit = bit_of(plan, level, column, row);
  return (levels[static_cast<std::size_t>(level)][bit / 8] >> (bit % 8) & 1) != 0;
}

TileList find_tiles(const PyramidPlaces& places, const PyramidPlan& plan) {
  TileList list;
  for (int level = 0; level <= plan.max_level; ++level) {
    // The count is rounded up to whole bytes, 12 tiles taking 2. The entry is added before the
    // folder is opened, so a level without a folder stays all zeros and later levels keep their
    // index.
    std::vector<std::uint8_t>& bits = list.levels.emplace_back((bit_of(plan, level, 0, plan.rows(level)) + 7) / 8, 0);
    DIR* folder = ::opendir(places.tiles(level).c_str());
    if (folder == nullptr) continue;
    while (const dirent* entry = ::readdir(folder)) {
      long column = 0, row = 0;
      if (!read_tile_name(entry->d_name, column, row) || column >= plan.columns(level) || row >= plan.rows(level))
        continue;
      const std::size_t bit = bit_of(plan, level, static_cast<int>(column), static_cast<int>(row));
      bits[bit / 8] = static_cast<std::uint8_t>(bits[bit / 8] | 1u << (bit % 8));
    }
    ::closedir(folder);
  }
  return list;
}

std::string tile_list_json(const PyramidPlan& plan, const TileList& list) {
  std::string json = "{\"width\": " + std::to_string(plan.width) + ", \"height\": " + std::to_string(plan.height) +
                     ", \"tileSize\": " + std::to_string(kTileSide) + ", \"levels\": [";
  for (std::size_t level = 0; level < list.levels.size(); ++level)
    json += (level ? ",\n  \"" : "\n  \"") + base64(list.levels[level]) + "\"";
  return json + "]}\n";
}

std::string write_tile_list(const PyramidPlaces& places, const PyramidPlan& plan) {
  std::string reason;
  if (!pc::writer::write_file(places.tile_list(), tile_list_json(plan, find_tiles(places, plan)), reason))
    return "cannot write " + places.tile_list() + ": " + reason;
  return "";
}

}  // namespace quorimax::render
