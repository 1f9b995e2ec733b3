// The abstract screen driver's own parts.
#include "display.h"

#include "julia.h"

namespace quorimax {

Display::Display()
    : name{}, minx(0), miny(0), maxx(0), maxy(0), midx(0), midy(0), maxcolor(0) {}

// Drawn with the explorer's random(n): the same generator and scaling as
// every other random number of the program.
std::int16_t Display::randx() {
  return static_cast<std::int16_t>(minx + random(maxx - minx + 1));
}

std::int16_t Display::randy() {
  return static_cast<std::int16_t>(miny + random(maxy - miny + 1));
}

std::uint8_t Display::randcolor() { return static_cast<std::uint8_t>(random(maxcolor + 1)); }

void Display::framebox(std::int16_t color) {
  box(static_cast<std::int16_t>(minx - 1), static_cast<std::int16_t>(miny - 1),
      static_cast<std::int16_t>(maxx + 1), static_cast<std::int16_t>(maxy + 1), color);
}

void Display::pixels(const int* spots, int count) {
  for (int i = 0; i < count; ++i, spots += 3) {
    pixel(static_cast<std::int16_t>(spots[0]), static_cast<std::int16_t>(spots[1]),
          static_cast<std::uint8_t>(spots[2]));
  }
}

}  // namespace quorimax
