// Paletted PNG screenshots.
#include <png.h>

#include <cstdio>
#include <vector>

#include "pc/font.h"
#include "screen_png.h"

namespace pc::hostlib {

namespace {

bool write_indexed(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels,
                   const std::uint32_t* rgb, int colours) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(file);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette(static_cast<std::size_t>(colours));
  for (int i = 0; i < colours; ++i) {
    palette[i].red = static_cast<png_byte>(rgb[i] >> 16);
    palette[i].green = static_cast<png_byte>(rgb[i] >> 8);
    palette[i].blue = static_cast<png_byte>(rgb[i]);
  }
  png_set_PLTE(png, info, palette.data(), colours);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(pixels.data() + static_cast<std::size_t>(y) * width));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

}  // namespace

bool write_screen_png(const ScreenView& view, const std::string& path) {
  if (view.kind != ScreenKind::Text) {
    if (!view.pixels) return false;
    std::vector<std::uint8_t> pixels(view.pixels, view.pixels + static_cast<std::size_t>(view.width) * view.height);
    return write_indexed(path, view.width, view.height, pixels, view.rgb, view.colour_count);
  }
  if (!view.cells) return false;
  constexpr int cell_width = 8, cell_height = 16;
  const int width = view.width * cell_width, height = view.height * cell_height;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
  for (int row = 0; row < view.height; ++row)
    for (int column = 0; column < view.width; ++column) {
      const std::uint16_t cell = view.cells[row * view.width + column];
      const std::uint8_t code = cell & 0xFF, attribute = cell >> 8;
      const std::uint8_t foreground = attribute & 0x0F, background = (attribute >> 4) & 0x07;
      for (int y = 0; y < cell_height; ++y)
        for (int x = 0; x < cell_width; ++x) {
          const bool set = font_8x16[code][y] & (0x80 >> x);
          pixels[static_cast<std::size_t>(row * cell_height + y) * width + column * cell_width + x] =
              set ? foreground : background;
        }
    }
  return write_indexed(path, width, height, pixels, view.rgb, 16);
}

}  // namespace pc::hostlib
