// A screen that exists only in memory: one tile of a poster. The engine
// counts in-frame hits in the colours of its display, so this one keeps a
// colour (0 .. 15) a pixel and notices every write that changes one.
#pragma once

#include <cstdint>
#include <vector>

#include "display.h"

class OffscreenDisplay : public Display {
 public:
  // The drawing area is the whole of it: columns 0 .. width-1, rows
  // 0 .. height-1, with the sixteen colours of the explorer's panels.
  OffscreenDisplay(int width, int height);

  void clear() override;
  void pixel(std::int16_t x, std::int16_t y, std::uint8_t color) override;
  std::uint8_t readpixel(std::int16_t x, std::int16_t y) override;

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint8_t at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  // Writes so far that gave a pixel a new colour.
  long changes() const { return changes_; }

 private:
  bool inside(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }

  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  long changes_ = 0;
};
