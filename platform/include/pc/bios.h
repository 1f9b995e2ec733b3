// Software interrupts of the emulated PC: the video BIOS (0x10) and the
// mouse driver (0x33), and the video memory of VGA mode 0x13.
#pragma once

#include <cstdint>

namespace pc {

struct REGPACK {
  std::uint16_t ax, bx, cx, dx, bp, si, di, ds, es, flags;
};

inline constexpr int VIDEO_INTERRUPT = 0x10;
inline constexpr int MOUSE_INTERRUPT = 0x33;

// Video BIOS: ax = 0x00mm sets mode mm (0x03 80x25 text, 0x13 320x200x256);
// ax = 0x0F00 returns the current mode in al.
// Mouse driver: ax = 0 reset (ax = 0xFFFF and bx = buttons when a mouse is
// present, 0 otherwise), 1 show, 2 hide (a counter, visible at 0), 3 read
// (bx buttons: bit 0 left, bit 1 right; cx = x, dx = y), 4 set position
// (cx, dx). Positions are in the mode's mouse coordinates: screen pixels,
// except that 320-wide modes report x over 0-639 and text mode 8 per cell.
void intr(int interrupt_number, REGPACK* registers);

// The 64000 bytes at segment 0xA000, shown while mode 0x13 is active.
std::uint8_t* vga_memory();
inline constexpr unsigned VGA_MEMORY_SIZE = 64000;

}  // namespace pc
