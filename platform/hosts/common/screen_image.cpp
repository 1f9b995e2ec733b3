#include "screen_image.h"

#include <cstdio>

#include "pc/font.h"

namespace pc::hostlib {

int image_width(const ScreenView& view) {
  return view.kind == ScreenKind::Text ? view.width * kCellWidth : view.width;
}

int image_height(const ScreenView& view) {
  return view.kind == ScreenKind::Text ? view.height * kCellHeight : view.height;
}

namespace {

void render_text(const ScreenView& view, std::uint32_t* out, int stride) {
  for (int row = 0; row < view.height; ++row) {
    for (int column = 0; column < view.width; ++column) {
      const std::uint16_t cell = view.cells[row * view.width + column];
      const std::uint8_t code = cell & 0xFF;
      const int attribute = cell >> 8;
      const std::uint32_t foreground = view.rgb[attribute & 0x0F];
      const std::uint32_t background = view.rgb[(attribute >> 4) & 0x07];
      const bool cursor_here =
          view.cursor_visible && row == view.cursor_row && column == view.cursor_column;
      std::uint32_t* cell_origin = out + static_cast<std::size_t>(row) * kCellHeight * stride +
                                   column * kCellWidth;
      for (int y = 0; y < kCellHeight; ++y) {
        // The BIOS's cursor in the 16-line cell covers scan lines 13 and 14.
        const std::uint8_t bits =
            cursor_here && (y == 13 || y == 14) ? 0xFF : font_8x16[code][y];
        std::uint32_t* line = cell_origin + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < kCellWidth; ++x) {
          line[x] = (bits & (0x80 >> x)) ? foreground : background;
        }
      }
    }
  }
}

}  // namespace

void render_screen(const ScreenView& view, std::vector<std::uint32_t>& rgb) {
  const int width = image_width(view);
  const int height = image_height(view);
  rgb.resize(static_cast<std::size_t>(width) * height);
  if (view.kind == ScreenKind::Text) {
    if (view.cells) render_text(view, rgb.data(), width);
    return;
  }
  if (!view.pixels) return;
  const std::size_t count = rgb.size();
  for (std::size_t i = 0; i < count; ++i) rgb[i] = view.rgb[view.pixels[i]];
}

const char* const kPointerShape[kPointerHeight] = {
    "#          ",
    "##         ",
    "#o#        ",
    "#oo#       ",
    "#ooo#      ",
    "#oooo#     ",
    "#ooooo#    ",
    "#oooooo#   ",
    "#ooooooo#  ",
    "#oooooooo# ",
    "#ooooo#####",
    "#oo#oo#    ",
    "#o# #oo#   ",
    "##  #oo#   ",
    "#    #oo#  ",
    "     #oo#  ",
    "      ##   ",
};

std::string screenshot_name(const std::string& program, const std::tm& local_time,
                            const std::function<bool(const std::string&)>& exists) {
  char stamp[80];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", local_time.tm_year + 1900,
                local_time.tm_mon + 1, local_time.tm_mday, local_time.tm_hour, local_time.tm_min,
                local_time.tm_sec);
  const std::string stem = program + "-" + stamp;
  std::string name = stem + ".png";
  for (int suffix = 2; exists(name); ++suffix) name = stem + "-" + std::to_string(suffix) + ".png";
  return name;
}

}  // namespace pc::hostlib
