#include "offscreen_display.h"

#include <algorithm>
#include <cstring>

OffscreenDisplay::OffscreenDisplay(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, 0) {
  std::strcpy(name, "OFF");
  minx = 0;
  miny = 0;
  maxx = static_cast<std::int16_t>(width - 1);
  maxy = static_cast<std::int16_t>(height - 1);
  midx = static_cast<std::int16_t>(maxx / 2);
  midy = static_cast<std::int16_t>(maxy / 2);
  maxcolor = 15;
}

void OffscreenDisplay::clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  changes_ = 0;
}

// Frames hand over only pixels inside their rectangle, which is this whole
// area; the test only keeps a stray caller from writing past the tile.
void OffscreenDisplay::pixel(std::int16_t x, std::int16_t y, std::uint8_t color) {
  if (!inside(x, y)) return;
  std::uint8_t& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
  if (p != color) ++changes_;
  p = color;
}

std::uint8_t OffscreenDisplay::readpixel(std::int16_t x, std::int16_t y) {
  return inside(x, y) ? pixels_[static_cast<std::size_t>(y) * width_ + x] : 0;
}
