// The abstract screen driver's own parts.
#include "display.h"

#include "memcheck.h"
#include "pc/console.h"
#include "pc/system.h"

Display::Display()
    : name{}, minx(0), miny(0), maxx(0), maxy(0), midx(0), midy(0), maxcolor(0) {}

namespace {

// 0 .. n-1, from the run-time library's 15-bit generator.
int scaled_rand(int n) { return static_cast<int>(static_cast<std::int32_t>(pc::rand15()) * n / 32768); }

}  // namespace

std::int16_t Display::randx() {
  return static_cast<std::int16_t>(minx + scaled_rand(maxx - minx + 1));
}

std::int16_t Display::randy() {
  return static_cast<std::int16_t>(miny + scaled_rand(maxy - miny + 1));
}

std::uint8_t Display::randcolor() { return static_cast<std::uint8_t>(scaled_rand(maxcolor + 1)); }

void startup_failure(const char* reason) {
  pc::printf("%s", reason);
  pc::printf("Press any key to exit the program\n");
  exit_after_key(1);
}

void Display::framebox(std::int16_t color) {
  box(static_cast<std::int16_t>(minx - 1), static_cast<std::int16_t>(miny - 1),
      static_cast<std::int16_t>(maxx + 1), static_cast<std::int16_t>(maxy + 1), color);
}
