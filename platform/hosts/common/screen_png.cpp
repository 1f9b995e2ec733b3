// Paletted PNG screenshots.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

#include "output_file.h"
#include "screen_image.h"
#include "screen_png.h"

namespace pc::hostlib {

namespace {

// Every mode filled the same 4:3 tube, so a pixel's shape is the mode's:
// 640 x 350 pixels are tall, 640 x 480 square. The pixels stay as the mode
// has them; the pHYs chunk, given as an aspect ratio only (no unit), tells
// a viewer to show them at that shape. A width x height picture shows at
// 4:3 with 3 * width pixels a unit across for 4 * height down (in lowest
// terms: 640 x 350 gives 48 : 35).
void set_four_by_three(png_structp png, png_infop info, int width, int height) {
  const long across = 3L * width, down = 4L * height;
  const long common = std::gcd(across, down);
  png_set_pHYs(png, info, static_cast<png_uint_32>(across / common), static_cast<png_uint_32>(down / common),
               PNG_RESOLUTION_UNKNOWN);
}

bool write_indexed(std::FILE* file, int width, int height, const std::vector<std::uint8_t>& pixels,
                   const std::uint32_t* rgb, int colours, std::string& reason) {
  reason = "out of memory";
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    // libpng gives up on a short write (a full disk), errno still saying why.
    reason = std::strerror(errno);
    png_destroy_write_struct(&png, &info);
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
  set_four_by_three(png, info, width, height);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(pixels.data() + static_cast<std::size_t>(y) * width));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file) == 0) return true;
  reason = std::strerror(errno);
  return false;
}

}  // namespace

bool write_screen_png(const ScreenView& view, std::FILE* file, std::string& reason) {
  reason = "no screen";
  if (view.kind != ScreenKind::Text) {
    if (!view.pixels) return false;
    std::vector<std::uint8_t> pixels(view.pixels, view.pixels + static_cast<std::size_t>(view.width) * view.height);
    return write_indexed(file, view.width, view.height, pixels, view.rgb, view.colour_count, reason);
  }
  if (!view.cells) return false;
  std::vector<std::uint8_t> pixels;
  render_text_colours(view, pixels, TextCursor::omitted);
  return write_indexed(file, image_width(view), image_height(view), pixels, view.rgb, 16, reason);
}

bool write_screen_png(const ScreenView& view, const std::string& path, std::string& reason) {
  OutputFile out;
  return out.open(path, reason) && write_screen_png(view, out.stream(), reason) && out.commit(reason);
}

std::string save_screenshot(const ScreenView& view, const std::string& path,
                            const std::function<std::string()>& next_name) {
  std::string reason;
  OutputFile out;
  out.on_taken(next_name);
  if (!out.open(path, reason, writer::Existing::keep)) return "could not write " + out.path() + ": " + reason;
  if (write_screen_png(view, out.stream(), reason) && out.commit(reason)) return "saved " + out.path();
  return "could not write " + out.path() + ": " + reason;
}

bool write_screen_png(const ScreenView& view, const std::string& path) {
  std::string ignored;
  return write_screen_png(view, path, ignored);
}

}  // namespace pc::hostlib
