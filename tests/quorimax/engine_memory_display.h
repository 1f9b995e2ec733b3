// A display that keeps its pixels in memory and counts what is drawn, for
// engine tests that need no emulated machine.
#pragma once

#include <cstring>
#include <vector>

#include "display.h"

namespace quorimax {

class MemoryDisplay : public Display {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  explicit MemoryDisplay(std::uint8_t top_colour = 15) : pixels(kWidth * kHeight, 0) {
    std::strcpy(name, "MEM");
    minx = 100;
    miny = 1;
    maxx = 638;
    maxy = 478;
    midx = 369;
    midy = 239;
    maxcolor = top_colour;
  }

  void pixel(std::int16_t x, std::int16_t y, std::uint8_t color) override {
    ++writes;
    if (inside(x, y)) pixels[y * kWidth + x] = color;
  }
  std::uint8_t readpixel(std::int16_t x, std::int16_t y) override {
    return inside(x, y) ? pixels[y * kWidth + x] : 0;
  }
  void box(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
           std::int16_t color) override {
    last_box = {left, top, right, bottom, color};
  }

  std::uint8_t at(int x, int y) const { return pixels[y * kWidth + x]; }

  struct Box {
    int left, top, right, bottom, color;
  };
  std::vector<std::uint8_t> pixels;
  long writes = 0;
  Box last_box{};

 private:
  static bool inside(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }
};

// A display whose pixels a frame may read directly, as on the machine.
class ViewedDisplay : public MemoryDisplay {
 public:
  Pixelview pixelview() override { return {pixels.data(), kWidth, kHeight}; }
};

}  // namespace quorimax
