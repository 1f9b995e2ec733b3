/*
 * Loads what a run left on disk so that tests can compare it: a paletted PNG as colour numbers
 * with their palette, a text dump as lines, other files as raw bytes. read_png and read_text_dump
 * throw when the file cannot be opened, while read_file returns an empty string.
 */
#include "dump_reading.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pc::testsupport {

int IndexedImage::count(std::uint8_t colour) const {
  return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour));
}

IndexedImage read_png(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw std::runtime_error("cannot open " + path.string());
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  IndexedImage image;
  // No error handlers were given, so libpng reports a failure by jumping back to this setjmp, and
  // this branch then frees everything for any later error too.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    throw std::runtime_error("cannot read " + path.string() + " as PNG");
  }
  png_init_io(png, file);
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    throw std::runtime_error(path.string() + " is not a paletted PNG");
  }
  png_set_packing(png);  // one byte a pixel whatever the bit depth
  // Must follow png_set_packing and come before the rows are read: a 4-bit image 640 wide has 320
  // bytes a row in the file but 640 in memory.
  png_read_update_info(png, info);
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  png_colorp colours = nullptr;
  int colour_count = 0;
  png_get_PLTE(png, info, &colours, &colour_count);
  for (int i = 0; i < colour_count; ++i)
    image.palette.push_back(static_cast<std::uint32_t>(colours[i].red) << 16 | colours[i].green << 8 | colours[i].blue);
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  // Each row pointer aims into pixels, so libpng decodes straight into the image; pixels must not
  // be resized from here on.
  for (int y = 0; y < image.height; ++y) rows[y] = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return image;
}

// Only the newline is dropped, so a carriage return stays in its line. A last line without a
// newline still counts, and an empty file gives no lines.
std::vector<std::string> read_text_dump(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace pc::testsupport
