/*
 * Holds the pixel work and file formats between a drawn region and its files. Images are cut with
 * part, assembled with place and made coarser with halve; write_tile turns one into a PNG, while
 * write_counts stores the raw floats so that read_counts can give them back bit for bit for
 * further halving. PyramidPlaces names the files, and its folders have to be made before tiles are
 * written into them. Functions that return a string return an empty one on success.
 */
#include "pyramid_tiles.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "pc_writer/file_writer.h"
#include "pixel_values.h"
#include "png_bands.h"
#include "png_deflate.h"
#include "png_output.h"

namespace quorimax::render {

namespace {

// A counts file: this magic, the width and height as 32-bit little-endian
// numbers, then the values as little-endian 32-bit floats, row by row,
// deflated as one zlib stream.
// No tile is larger.
constexpr std::uint32_t kLargestTile = 4096;
constexpr char kCountsMagic[8] = {'Q', 'M', 'X', 'C', 'N', 'T', '1', '\n'};

void put32(std::string& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(v >> shift));
}

// Needs four bytes from at onwards; the callers check the length first. The cast to an unsigned
// byte keeps a char above 127 from spreading its sign over the higher bits.
std::uint32_t get32(const std::string& in, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(in[at + static_cast<std::size_t>(i)]);
  return v;
}

// A path that already exists counts as success, so make_folders can run again over an existing
// pyramid.
std::string make_folder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return "";
  return "cannot make " + path + ": " + std::strerror(errno);
}

}  // namespace

// An exact comparison: one hit anywhere makes the image not dark. An image without pixels is dark.
bool LevelImage::dark() const {
  return std::all_of(values.begin(), values.end(), [](float v) { return v == 0.0f; });
}

// x and y must not be negative, since only the right and lower edges are tested. Pixels beyond
// those edges keep the zero p was made with, so the result is w x h even when it overhangs.
LevelImage LevelImage::part(int x, int y, int w, int h) const {
  LevelImage p(w, h);
  for (int row = 0; row < h && y + row < height; ++row)
    for (int col = 0; col < w && x + col < width; ++col) p.at(col, row) = at(x + col, y + row);
  return p;
}

// What would fall past this image's right or lower edge is dropped; x and y must not be negative
// here either.
void LevelImage::place(const LevelImage& from, int x, int y) {
  for (int row = 0; row < from.height && y + row < height; ++row)
    for (int col = 0; col < from.width && x + col < width; ++col) at(x + col, y + row) = from.at(col, row);
}

Coarsening coarsening_of(Palette palette) {
  return palette == Palette::explorer ? Coarsening::highest : Coarsening::mean;
}

// For fine values 4, 0, 0, 0 the highest rule gives 4 and the mean rule 1. Neither adds pixels up,
// so a coarser level stays on the scale of a single finest pixel.
LevelImage halve(const LevelImage& fine, Coarsening rule) {
  LevelImage coarse((fine.width + 1) / 2, (fine.height + 1) / 2);
  for (int y = 0; y < coarse.height; ++y) {
    for (int x = 0; x < coarse.width; ++x) {
      // Only the finer pixels that are there: an odd side's last pixel
      // covers one column or row of them.
      float highest = 0.0f, sum = 0.0f;
      // Ends between 1 and 4, so the mean never divides by zero: in a 5 x 5 image, coarse pixel
      // (2, 2) covers (4, 4) alone and n is 1.
      int n = 0;
      for (int dy = 0; dy < 2 && 2 * y + dy < fine.height; ++dy)
        for (int dx = 0; dx < 2 && 2 * x + dx < fine.width; ++dx) {
          const float v = fine.at(2 * x + dx, 2 * y + dy);
          highest = std::max(highest, v);
          sum += v;
          ++n;
        }
      coarse.at(x, y) = rule == Coarsening::highest ? highest : sum / static_cast<float>(n);
    }
  }
  return coarse;
}

std::string PyramidPlaces::tile(int level, int column, int row) const {
  return tiles(level) + "/" + std::to_string(column) + "_" + std::to_string(row) + ".png";
}

std::string PyramidPlaces::tile_counts(int level, int column, int row) const {
  return counts(level) + "/" + std::to_string(column) + "_" + std::to_string(row) + ".counts";
}

std::string PyramidPlaces::make_folders(int max_level) const {
  // mkdir makes one folder at a time, so parents come before the level folders; whatever folder
  // dir itself lies in must already exist.
  for (const std::string& top : {dir, dir + "/" + name + "_files", dir + "/" + name + "_counts"})
    if (std::string e = make_folder(top); !e.empty()) return e;
  for (int level = 0; level <= max_level; ++level) {
    if (std::string e = make_folder(tiles(level)); !e.empty()) return e;
    if (std::string e = make_folder(counts(level)); !e.empty()) return e;
  }
  return "";
}

std::string pyramid_name(const std::string& set_file) {
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which takes the whole
  // string.
  std::string name = set_file.substr(set_file.find_last_of('/') + 1);
  // Only the last extension goes, and a dot in first place is no extension: "sets/my set.v2.jul"
  // ends as "my_set.v2", and ".jul" as "_jul".
  if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  for (char& c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.';
    if (!plain) c = '_';
  }
  // Nor a hidden file.
  if (!name.empty() && name[0] == '.') name[0] = '_';
  return name.empty() ? "set" : name;
}

std::string write_tile(const std::string& path, const LevelImage& tile, const RenderOptions& o) {
  PngOutput png;
  if (!png.create(path, true) || !png.write_header(tile.width, tile.height, png_format(o))) return png.error();
  // Three by three supersampling gives 9. The same number serves every level, because halve keeps
  // a coarser pixel on the scale of one finest pixel's sum.
  const int samples = o.supersample * o.supersample;
  const int channels = o.palette == Palette::fire ? 3 : 1;
  const std::size_t row_bytes = png.row_bytes();
  std::vector<std::uint8_t> rows(row_bytes * static_cast<std::size_t>(tile.height));
  // One row of unpacked values, reused for each y; pack_row puts it into its own stretch of rows,
  // and the whole tile is then deflated as a single band.
  std::vector<std::uint16_t> row(static_cast<std::size_t>(tile.width) * channels);
  for (int y = 0; y < tile.height; ++y) {
    for (int x = 0; x < tile.width; ++x)
      pixel_value(o.palette, samples, tile.at(x, y), &row[static_cast<std::size_t>(channels) * x]);
    png.pack_row(row.data(), &rows[row_bytes * static_cast<std::size_t>(y)]);
  }
  if (!png.write_band(deflate_band(rows, true)) || !png.commit()) return png.error();
  return "";
}

// The head is 16 bytes, 8 of magic and 4 each for width and height, and stays uncompressed so that
// read_counts can check it before inflating anything.
std::string write_counts(const std::string& path, const LevelImage& tile) {
  std::string raw;
  raw.reserve(tile.values.size() * 4);
  for (float v : tile.values) {
    std::uint32_t bits;
    // Copies the float's bits unchanged, so no precision is lost on the way to disk and back.
    std::memcpy(&bits, &v, sizeof bits);
    put32(raw, bits);
  }
  // Goes into compress2 as the room available and comes back as the bytes used, hence the second
  // resize that cuts off the unused tail.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::string contents(kCountsMagic, sizeof kCountsMagic);
  put32(contents, static_cast<std::uint32_t>(tile.width));
  put32(contents, static_cast<std::uint32_t>(tile.height));
  const std::size_t head = contents.size();
  contents.resize(head + packed_size);
  if (compress2(reinterpret_cast<Bytef*>(&contents[head]), &packed_size, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), 6) != Z_OK)
    return "cannot compress the counts of " + path;
  contents.resize(head + packed_size);
  std::string reason;
  if (!pc::writer::write_file(path, contents, reason)) return "cannot write " + path + ": " + reason;
  return "";
}

// False has two meanings, told apart by error: a file that cannot be opened leaves it untouched, a
// bad one sets it. The caller should therefore pass error in empty.
bool read_counts(const std::string& path, LevelImage& tile, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t head = sizeof kCountsMagic + 8;
  if (contents.size() < head || contents.compare(0, sizeof kCountsMagic, kCountsMagic, sizeof kCountsMagic) != 0) {
    error = path + " is not a file of counts";
    return false;
  }
  const std::uint32_t w = get32(contents, sizeof kCountsMagic), h = get32(contents, sizeof kCountsMagic + 4);
  // Tested before the buffer is sized from these numbers, so a damaged head can ask for at most
  // 4096 x 4096 x 4 bytes, 64 MiB.
  if (w == 0 || h == 0 || w > kLargestTile || h > kLargestTile) {
    error = path + " is not a file of counts";
    return false;
  }
  std::string raw(static_cast<std::size_t>(w) * h * 4, '\0');
  uLongf raw_size = static_cast<uLongf>(raw.size());
  // A stream that inflates to more than raw holds makes uncompress fail; one that ends early but
  // cleanly is caught by comparing raw_size.
  if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &raw_size, reinterpret_cast<const Bytef*>(&contents[head]),
                 static_cast<uLong>(contents.size() - head)) != Z_OK ||
      raw_size != raw.size()) {
    error = path + " is cut short or damaged";
    return false;
  }
  // Replaced only once all checks have passed, so a failed read leaves the caller's tile as it
  // was.
  tile = LevelImage(static_cast<int>(w), static_cast<int>(h));
  for (std::size_t i = 0; i < tile.values.size(); ++i) {
    const std::uint32_t bits = get32(raw, 4 * i);
    std::memcpy(&tile.values[i], &bits, sizeof bits);
  }
  return true;
}

}  // namespace quorimax::render
