/*
 * Turns a screen description into 32-bit pixels, palette colour numbers or UTF-8 text, and names
 * the files such pictures go into. Text is drawn by one template, which a colour callback adapts
 * to either kind of pixel; graphics pixels are looked up in the view's palette directly. A caller
 * can keep one picture buffer between frames: render_screen sizes and fills it, and
 * render_screen_part then repaints a rectangle in place, falling back to the full picture when the
 * buffer's size differs.
 */
#include "screen_image.h"

#include <algorithm>
#include <cstdio>

#include "pc/font.h"
#include "pc_codec/text_codec.h"

namespace pc::hostlib {

int image_width(const ScreenView& view) {
  return view.kind == ScreenKind::Text ? view.width * kCellWidth : view.width;
}

int image_height(const ScreenView& view) {
  return view.kind == ScreenKind::Text ? view.height * kCellHeight : view.height;
}

namespace {

// The one text renderer: cells in the 8x16 font, in whatever a pixel is
// (colour numbers or colours), `colour_of` turning a colour number into it.
template <typename Pixel, typename ColourOf>
void render_text(const ScreenView& view, Pixel* out, int stride, TextCursor cursor, ColourOf colour_of,
                 const ScreenRect& part) {
  // The part is in cells and is not clipped here, so callers must pass one that lies inside the
  // screen.
  for (int row = part.y; row < part.y + part.height; ++row) {
    for (int column = part.x; column < part.x + part.width; ++column) {
      // The low byte is the character and the high byte the attribute: 0x1F41 is character 0x41 in
      // colour 15 on colour 1.
      const std::uint16_t cell = view.cells[row * view.width + column];
      const std::uint8_t code = cell & 0xFF;
      const int attribute = cell >> 8;
      const Pixel foreground = colour_of(attribute & 0x0F);
      // Three bits only, as bit 7 is the blinking bit: attribute 0x9F gives background 1 just as
      // 0x1F does.
      const Pixel background = colour_of((attribute >> 4) & 0x07);
      const bool cursor_here = cursor == TextCursor::drawn && view.cursor_visible &&
                               row == view.cursor_row && column == view.cursor_column;
      // The stride is in pixels, not bytes. With a stride of 640, row 2, column 3 starts at 2 * 16
      // * 640 + 3 * 8 = 20504.
      Pixel* cell_origin = out + static_cast<std::size_t>(row) * kCellHeight * stride + column * kCellWidth;
      for (int y = 0; y < kCellHeight; ++y) {
        // The BIOS's cursor in the 16-line cell covers scan lines 13 and 14.
        const std::uint8_t bits =
            cursor_here && (y == 13 || y == 14) ? 0xFF : font_8x16[code][y];
        Pixel* line = cell_origin + static_cast<std::size_t>(y) * stride;
        // The highest bit is the leftmost pixel: 0x81 sets x = 0 and x = 7.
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
  // Resizing does not clear, so a view without cells or pixels leaves a buffer of the right size
  // showing its former picture.
  rgb.resize(static_cast<std::size_t>(width) * height);
  if (view.kind == ScreenKind::Text) {
    if (view.cells) {
      render_text(view, rgb.data(), width, TextCursor::drawn, [&view](int colour) { return view.rgb[colour]; },
                  ScreenRect{0, 0, view.width, view.height});
    }
    return;
  }
  if (!view.pixels) return;
  const std::size_t count = rgb.size();
  for (std::size_t i = 0; i < count; ++i) rgb[i] = view.rgb[view.pixels[i]];
}

void render_text_colours(const ScreenView& view, std::vector<std::uint8_t>& colours, TextCursor cursor) {
  const int width = image_width(view);
  // Clearing first means a graphics view, or one without cells, yields a picture of colour 0 at
  // the full size.
  colours.assign(static_cast<std::size_t>(width) * image_height(view), 0);
  if (view.kind != ScreenKind::Text || !view.cells) return;
  render_text(view, colours.data(), width, cursor, [](int colour) { return static_cast<std::uint8_t>(colour); },
              ScreenRect{0, 0, view.width, view.height});
}

ScreenRect picture_part(const ScreenView& view, const ScreenRect& part) {
  if (view.kind != ScreenKind::Text) return part;
  return ScreenRect{part.x * kCellWidth, part.y * kCellHeight, part.width * kCellWidth,
                    part.height * kCellHeight};
}

void render_screen_part(const ScreenView& view, const ScreenRect& part, std::vector<std::uint32_t>& rgb) {
  const int width = image_width(view);
  // The rest of the picture must already be in the buffer, so an empty one, as on a first call,
  // gets the whole screen.
  if (rgb.size() != static_cast<std::size_t>(width) * image_height(view)) {
    render_screen(view, rgb);
    return;
  }
  // Clipped in screen units, before any scaling to pixels: x = -2 with width 5 leaves columns 0 to
  // 2.
  const int left = std::max(part.x, 0), top = std::max(part.y, 0);
  const int right = std::min(part.x + part.width, view.width);
  const int bottom = std::min(part.y + part.height, view.height);
  if (left >= right || top >= bottom) return;
  if (view.kind == ScreenKind::Text) {
    if (view.cells) {
      render_text(view, rgb.data(), width, TextCursor::drawn, [&view](int colour) { return view.rgb[colour]; },
                  ScreenRect{left, top, right - left, bottom - top});
    }
    return;
  }
  if (!view.pixels) return;
  for (int y = top; y < bottom; ++y) {
    // In graphics modes the picture is as wide as the screen, so one index serves both the source
    // and the picture.
    const std::size_t row = static_cast<std::size_t>(y) * width;
    for (int x = left; x < right; ++x) rgb[row + x] = view.rgb[view.pixels[row + x]];
  }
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
                            const std::function<bool(const std::string&)>& exists, const std::string& extension) {
  char stamp[80];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", local_time.tm_year + 1900,
                local_time.tm_mon + 1, local_time.tm_mday, local_time.tm_hour, local_time.tm_min,
                local_time.tm_sec);
  // tm counts years from 1900 and months from 0: year 95, month 6, day 4 at 09:05:03 gives
  // 19950704-090503.
  const std::string stem = program + "-" + stamp;
  std::string name = stem + extension;
  // Ends only once exists() says no. The answer holds just for that moment; the name is not
  // reserved.
  for (int suffix = 2; exists(name); ++suffix) name = stem + "-" + std::to_string(suffix) + extension;
  return name;
}

// Reads the cells without testing them, so the view must be a text screen that has them.
std::string screen_text(const ScreenView& view) {
  std::string text;
  for (int row = 0; row < view.height; ++row) {
    std::string line;
    for (int column = 0; column < view.width; ++column) {
      const auto code = static_cast<std::uint8_t>(view.cells[row * view.width + column] & 0xFF);
      append_utf8(line, code == 0 ? U' ' : cp437_to_unicode_char(code));
    }
    // On a blank line nothing is found, and npos + 1 wraps to 0, which erases the whole line but
    // keeps its line break.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace pc::hostlib
