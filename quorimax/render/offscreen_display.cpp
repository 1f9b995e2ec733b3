#include "offscreen_display.h"

#include <algorithm>
#include <cstring>

namespace quorimax::render {

OffscreenDisplay::OffscreenDisplay(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, 0) {
  std::strcpy(name, "OFF");
  minx = kOrigin;
  miny = kOrigin;
  maxx = static_cast<std::int16_t>(kOrigin + width - 1);
  maxy = static_cast<std::int16_t>(kOrigin + height - 1);
  midx = static_cast<std::int16_t>((minx + maxx) / 2);
  midy = static_cast<std::int16_t>((miny + maxy) / 2);
  maxcolor = 15;
}

void OffscreenDisplay::clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  changes_ = 0;
}

// Frames hand over only pixels inside their rectangle, which is this whole
// area; the test only keeps a stray caller from writing past the tile.
void OffscreenDisplay::pixel(std::int16_t x, std::int16_t y, std::uint8_t color) {
  const int ax = x - kOrigin, ay = y - kOrigin;
  if (!inside(ax, ay)) return;
  std::uint8_t& p = pixels_[index(ax, ay)];
  if (p != color) ++changes_;
  p = color;
}

std::uint8_t OffscreenDisplay::readpixel(std::int16_t x, std::int16_t y) {
  const int ax = x - kOrigin, ay = y - kOrigin;
  return inside(ax, ay) ? pixels_[index(ax, ay)] : 0;
}

}  // namespace quorimax::render
