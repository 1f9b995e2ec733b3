// The explorer's two screen drivers: one over the BGI-style graphics library
// and one over VGA mode 0x13 through the video BIOS and video memory.
#pragma once

#include <cstdint>

#include "display.h"
#include "pc/bios.h"

namespace quorimax {

// Prints why the screen cannot be had and the exit prompt, then ends the
// program with status 1 once a key is pending: how both drivers give up.
[[noreturn]] void startup_failure(const char* reason);

class BGIdisplay : public Display {
 public:
  std::int16_t gdriver;  // 0: let initgraph detect the adapter
  std::int16_t gmode;

  BGIdisplay();

  void open() override;
  void clear() override;
  void pixel(std::int16_t x, std::int16_t y, std::uint8_t color) override;
  std::uint8_t readpixel(std::int16_t x, std::int16_t y) override;
  void box(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
           std::int16_t color) override;
  void textmode() override;
  void graphicsmode() override;
  void close() override;
  Pixelview pixelview() override;
  void pixels(const int* spots, int count) override;
};

class V13display : public Display {
 public:
  pc::REGPACK regs;
  std::uint8_t* baseptr;
  std::uint16_t screencount;

  V13display();

  void open() override;
  void clear() override;
  void pixel(std::int16_t x, std::int16_t y, std::uint8_t color) override;
  std::uint8_t readpixel(std::int16_t x, std::int16_t y) override;
  void box(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
           std::int16_t color) override;
  void textmode() override;
  void graphicsmode() override;
  void close() override;
  Pixelview pixelview() override;
  void pixels(const int* spots, int count) override;

  // Sets a video mode through the video BIOS.
  void setmode(std::uint16_t mode);
};

}  // namespace quorimax
