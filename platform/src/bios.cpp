// The video BIOS: the adapter's modes, mode switching through interrupt
// 0x10, the video memory of mode 0x13, and the picture hosts read back.
#include <algorithm>

#include "machine.h"
#include "pc/bios.h"

namespace pc {
namespace detail {

namespace {

const VideoMode modes[] = {
    {0x03, TEXT_COLUMNS, TEXT_ROWS, 16, true},
    {0x04, 320, 200, 4, false},   // CGA four colours
    {0x06, 640, 200, 2, false},   // CGA two colours
    {0x0E, 640, 200, 16, false},  // EGA/VGA low resolution
    {0x10, 640, 350, 16, false},  // EGA high resolution
    {0x12, 640, 480, 16, false},  // VGA high resolution
    {0x13, 320, 200, 256, false},
};

bool adapter_has(int bios_mode) {
  switch (machine.adapter) {
    case Adapter::VGA: return true;
    case Adapter::EGA: return bios_mode != 0x12 && bios_mode != 0x13;
    case Adapter::CGA: return bios_mode == 0x03 || bios_mode == 0x04 || bios_mode == 0x06;
    case Adapter::None: return bios_mode == 0x03;
  }
  return false;
}

}  // namespace

const VideoMode* find_bios_mode(int bios_mode) {
  for (const VideoMode& mode : modes)
    if (mode.bios_mode == bios_mode) return &mode;
  return nullptr;
}

void set_video_mode(const VideoMode& mode, bool clear) {
  machine.mode = mode;
  machine.colour_mask = mode.colours - 1;
  if (clear) {
    machine.framebuffer.fill(0);
    machine.cells.fill(static_cast<std::uint16_t>(TEXT_ATTRIBUTE << 8 | ' '));
  }
  reset_palette();
  reset_console();
  clamp_mouse_to_mode();
  reset_changes();
}

}  // namespace detail

using detail::machine;

void intr(int interrupt_number, REGPACK* registers) {
  if (!registers) return;
  if (interrupt_number == MOUSE_INTERRUPT) {
    detail::mouse_interrupt(*registers);
    return;
  }
  if (interrupt_number != VIDEO_INTERRUPT) return;
  const int function = registers->ax >> 8;
  if (function == 0x00) {
    // Bit 7 of the mode number asks the BIOS to keep video memory as it is.
    const int requested = registers->ax & 0x7F;
    const bool clear = (registers->ax & 0x80) == 0;
    const detail::VideoMode* mode = detail::find_bios_mode(requested);
    if (mode && detail::adapter_has(requested)) detail::set_video_mode(*mode, clear);
    // An unknown or unsupported mode leaves the adapter as it was, which a
    // program sees by reading the mode back.
  } else if (function == 0x0F) {
    const int columns = machine.mode.text ? detail::TEXT_COLUMNS : machine.mode.width / 8;
    registers->ax = static_cast<std::uint16_t>(columns << 8 | machine.mode.bios_mode);
    registers->bx &= 0x00FF;  // active page 0
  }
}

std::uint8_t* vga_memory() {
  machine.changes.direct = true;  // written behind the machine's back from now on
  return machine.framebuffer.data();
}

ScreenView screen() {
  ScreenView view{};
  const detail::VideoMode& mode = machine.mode;
  view.width = mode.width;
  view.height = mode.height;
  view.bios_mode = mode.bios_mode;
  view.colour_count = mode.colours;
  view.cursor_column = machine.console_column;
  view.cursor_row = machine.console_row;
  if (mode.text) {
    view.kind = ScreenKind::Text;
    view.cells = machine.cells.data();
    view.cursor_visible = true;
  } else {
    view.kind = mode.colours == 256 ? ScreenKind::Graphics256 : ScreenKind::Graphics16;
    view.pixels = machine.framebuffer.data();
    view.cursor_visible = false;
  }
  detail::palette_rgb(view.rgb);
  return view;
}

}  // namespace pc
