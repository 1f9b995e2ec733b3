// A screen that exists only in memory: one tile of a poster. The engine
// counts in-frame hits in the colours of its display, so this one keeps a
// colour (0 .. 15) a pixel and notices every write that changes one.
#pragma once

#include <cstdint>
#include <vector>

#include "display.h"

namespace quorimax::render {

class OffscreenDisplay : public Display {
 public:
  // The drawing area is the whole of it, width x height pixels from column
  // and row kOrigin on, with the sixteen colours of the explorer's panels.
  OffscreenDisplay(int width, int height);
  // Where the area starts. A frame counts off-frame hits in its panel's
  // table under the pixel they would have at zoom 1, keyed by the product
  // of its coordinates; a tile zoomed in away from the plane's centre sees
  // the set at zoom 1 near column or row 0, where products crowd the first
  // slots of the table. Far from 0 they spread.
  static constexpr int kOrigin = 12000;

  void clear() override;
  void pixel(std::int16_t x, std::int16_t y, std::uint8_t color) override;
  std::uint8_t readpixel(std::int16_t x, std::int16_t y) override;

  int width() const { return width_; }
  int height() const { return height_; }
  // The colour at column x, row y counted from the area's corner.
  std::uint8_t at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  // Writes so far that gave a pixel a new colour.
  long changes() const { return changes_; }

 private:
  bool inside(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  long changes_ = 0;
};

}  // namespace quorimax::render
