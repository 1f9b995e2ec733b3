// The screen driver for VGA mode 0x13: the mode is set through the video
// BIOS and pixels are bytes of video memory, 320 to a row.
#include <cstring>
#include <utility>

#include "screen_drivers.h"

namespace quorimax {

namespace {

constexpr std::uint16_t kTextMode = 0x03;   // 80x25 colour text
constexpr std::uint16_t kMode13 = 0x13;     // 320x200, 256 colours
constexpr std::uint16_t kGetMode = 0x0F00;  // function 0x0F: report the mode
constexpr std::uint16_t kRowBytes = 320;

}  // namespace

V13display::V13display() : regs{}, baseptr(nullptr), screencount(0) {}

void V13display::setmode(std::uint16_t mode) {
  regs.ax = mode;  // function 0 (set mode) in the high byte, the mode below
  regs.bx = 0;
  regs.cx = 0;
  regs.dx = 0;
  pc::intr(pc::VIDEO_INTERRUPT, &regs);
}

void V13display::open() {
  std::strcpy(name, "V13");
  setmode(kMode13);
  regs.ax = kGetMode;
  pc::intr(pc::VIDEO_INTERRUPT, &regs);
  if ((regs.ax & 0xFF) != kMode13) startup_failure("This machine doesn't support VGA mode 0x13.\n");
  baseptr = pc::vga_memory();
  screencount = 64000;
  minx = 1;
  miny = 1;
  maxx = 318;
  maxy = 198;
  midx = 159;
  midy = 99;
  maxcolor = 255;
}

void V13display::clear() {
  if (baseptr != nullptr) std::memset(baseptr, 0, screencount);
}

// The offset is a 16-bit word as on the real segment; offsets past the
// 64000 screen bytes address nothing here and are dropped.
void V13display::pixel(std::int16_t x, std::int16_t y, std::uint8_t color) {
  const auto offset = static_cast<std::uint16_t>(y * kRowBytes + x);
  if (baseptr != nullptr && offset < screencount) baseptr[offset] = color;
}

std::uint8_t V13display::readpixel(std::int16_t x, std::int16_t y) {
  const auto offset = static_cast<std::uint16_t>(y * kRowBytes + x);
  if (baseptr == nullptr || offset >= screencount) return 0;
  return baseptr[offset];
}

// Rows of 320 bytes over the 200 rows of the screen: inside them the offset
// is y * 320 + x as pixel and readpixel form it.
Display::Pixelview V13display::pixelview() {
  if (baseptr == nullptr) return {nullptr, 0, 0};
  return {baseptr, kRowBytes, screencount / kRowBytes};
}

void V13display::pixels(const int* spots, int count) {
  for (int i = 0; i < count; ++i, spots += 3) {
    V13display::pixel(static_cast<std::int16_t>(spots[0]), static_cast<std::int16_t>(spots[1]),
                      static_cast<std::uint8_t>(spots[2]));
  }
}

void V13display::box(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                     std::int16_t color) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const auto col = static_cast<std::uint8_t>(color);
  for (int x = left; x <= right; ++x) pixel(static_cast<std::int16_t>(x), top, col);
  for (int y = top + 1; y <= bottom; ++y) pixel(right, static_cast<std::int16_t>(y), col);
  for (int x = right - 1; x >= left; --x) pixel(static_cast<std::int16_t>(x), bottom, col);
  for (int y = bottom; y >= top + 1; --y) pixel(left, static_cast<std::int16_t>(y), col);
}

void V13display::textmode() { setmode(kTextMode); }

void V13display::graphicsmode() { setmode(kMode13); }

void V13display::close() { setmode(kTextMode); }

}  // namespace quorimax
