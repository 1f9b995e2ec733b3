// The screen driver over the BGI-style graphics library, with the EGA/VGA
// driver linked into the program.
#include <cstring>
#include <utility>

#include "pc/graphics.h"
#include "screen_drivers.h"

namespace quorimax {

BGIdisplay::BGIdisplay() : gdriver(pc::DETECT), gmode(0) {}

void BGIdisplay::open() {
  std::strcpy(name, "BGI");
  if (pc::registerbgidriver(pc::EGAVGA_driver) < 0)
    startup_failure("EGAVGA.OBJ was not linked and EGVGA.BGI is not found.\n");

  // An empty driver path and automatic detection: the adapter's own
  // highest-resolution mode.
  int driver = gdriver;
  int mode = gmode;
  pc::initgraph(&driver, &mode, "");
  gdriver = static_cast<std::int16_t>(driver);
  gmode = static_cast<std::int16_t>(mode);
  // Only the EGA/VGA driver is linked in: a CGA the detection finds has
  // no driver here either, so it is refused like no graphics at all.
  const bool started = pc::graphresult() == 0;
  if (started && driver != pc::EGA && driver != pc::VGA) pc::closegraph();
  if (!started || (driver != pc::EGA && driver != pc::VGA))
    startup_failure("This machine doesn't support EGA or VGA graphics.\n");

  // Columns 0 .. 99 belong to the button strip.
  minx = 100;
  miny = 1;
  maxx = static_cast<std::int16_t>(pc::getmaxx() - 1);
  maxy = static_cast<std::int16_t>(pc::getmaxy() - 1);
  midx = static_cast<std::int16_t>((minx + maxx) / 2);
  midy = static_cast<std::int16_t>((miny + maxy) / 2);
  maxcolor = 15;
}

void BGIdisplay::clear() { pc::cleardevice(); }

void BGIdisplay::pixel(std::int16_t x, std::int16_t y, std::uint8_t color) {
  pc::putpixel(x, y, color);
}

std::uint8_t BGIdisplay::readpixel(std::int16_t x, std::int16_t y) {
  return static_cast<std::uint8_t>(pc::getpixel(x, y) & 0xFF);
}

Display::Pixelview BGIdisplay::pixelview() {
  int width = 0;
  int height = 0;
  const std::uint8_t* screen = pc::screenpixels(&width, &height);
  return {screen, width, height};
}

// One call for the lot: the machine sees one change, not one a pixel.
void BGIdisplay::pixels(const int* spots, int count) { pc::putpixels(count, spots); }

void BGIdisplay::box(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                     std::int16_t color) {
  pc::setcolor(color);
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  pc::rectangle(left, top, right, bottom);
}

void BGIdisplay::textmode() { pc::restorecrtmode(); }

// Re-entering the mode initgraph chose restores the library's defaults and
// blanks the screen; the callers redraw.
void BGIdisplay::graphicsmode() { pc::setgraphmode(pc::getgraphmode()); }

void BGIdisplay::close() { pc::closegraph(); }

}  // namespace quorimax
