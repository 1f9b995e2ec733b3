#include "dump_reading.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pc::testsupport {

int IndexedImage::count(std::uint8_t colour) const {
  return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour));
}

Picture read_picture(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw std::runtime_error("cannot open " + path.string());
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    throw std::runtime_error("cannot read " + path.string() + " as PNG");
  }
  png_init_io(png, file);
  png_read_info(png, info);
  Picture picture;
  picture.colour_type = png_get_color_type(png, info);
  picture.bit_depth = png_get_bit_depth(png, info);
  if (picture.bit_depth < 8) png_set_packing(png);  // one byte a value whatever the depth
  if (picture.bit_depth == 16) png_set_swap(png);   // host order
  png_read_update_info(png, info);
  picture.width = static_cast<int>(png_get_image_width(png, info));
  picture.height = static_cast<int>(png_get_image_height(png, info));
  picture.channels = png_get_channels(png, info);
  png_colorp colours = nullptr;
  int colour_count = 0;
  if (png_get_PLTE(png, info, &colours, &colour_count))
    for (int i = 0; i < colour_count; ++i)
      picture.palette.push_back(static_cast<std::uint32_t>(colours[i].red) << 16 | colours[i].green << 8 |
                                colours[i].blue);
  std::vector<unsigned char> row(png_get_rowbytes(png, info));
  const std::size_t row_values = static_cast<std::size_t>(picture.width) * picture.channels;
  picture.values.resize(row_values * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    png_read_row(png, row.data(), nullptr);
    unsigned* out = picture.values.data() + row_values * y;
    for (std::size_t i = 0; i < row_values; ++i) {
      if (picture.bit_depth == 16) {
        std::uint16_t value;
        std::memcpy(&value, row.data() + 2 * i, sizeof value);
        out[i] = value;
      } else {
        out[i] = row[i];
      }
    }
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return picture;
}

IndexedImage read_png(const std::filesystem::path& path) {
  const Picture picture = read_picture(path);
  if (picture.colour_type != PNG_COLOR_TYPE_PALETTE)
    throw std::runtime_error(path.string() + " is not a paletted PNG");
  IndexedImage image;
  image.width = picture.width;
  image.height = picture.height;
  image.palette = picture.palette;
  image.pixels.assign(picture.values.begin(), picture.values.end());
  return image;
}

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
