// The mouse driver behind interrupt 0x33: reset, show, hide, read and set
// the pointer.
#include <algorithm>

#include "machine.h"

namespace pc {
namespace detail {

namespace {

// The driver counts positions on a virtual screen: the 320-pixel-wide modes
// are reported over 0-639, and text mode 8 units a cell.
int x_scale() { return !machine.mode.text && machine.mode.width == 320 ? 2 : 1; }

// The grid of positions: the mode's pixels, and in text mode the 640 x 200
// the driver reported for 80 x 25 cells, 8 x 8 a cell.
int mouse_width() { return machine.mode.text ? 640 : machine.mode.width; }
int mouse_height() { return machine.mode.text ? 200 : machine.mode.height; }

void centre() {
  machine.mouse.x = mouse_width() / 2;
  machine.mouse.y = mouse_height() / 2;
}

}  // namespace

void clamp_mouse_to_mode() {
  machine.mouse.x = std::clamp(machine.mouse.x, 0, mouse_width() - 1);
  machine.mouse.y = std::clamp(machine.mouse.y, 0, mouse_height() - 1);
}

void mouse_interrupt(REGPACK& registers) {
  Mouse& mouse = machine.mouse;
  if (!mouse.present) {
    if (registers.ax == 0) registers.ax = 0;  // reset reports: no driver, no mouse
    return;
  }
  switch (registers.ax) {
    case 0:  // reset: pointer hidden and centred, two buttons
      registers.ax = 0xFFFF;
      registers.bx = 2;
      mouse.show_counter = -1;
      mouse.latched = 0;
      centre();
      count_change();  // the host draws the pointer: nothing of the screen changed
      break;
    case 1:
      if (mouse.show_counter < 0) ++mouse.show_counter;
      count_change();
      break;
    case 2:
      --mouse.show_counter;
      count_change();
      break;
    case 3: {
      poll_mouse_host();
      // A press that was released again since the last read still counts
      // once, or a quick click between two reads would be lost.
      registers.bx = static_cast<std::uint16_t>((mouse.buttons | mouse.latched) & 3);
      mouse.latched = 0;
      registers.cx = static_cast<std::uint16_t>(mouse.x * x_scale());
      registers.dx = static_cast<std::uint16_t>(mouse.y);
      ++mouse.reads;
      break;
    }
    case 4:
      mouse.x = static_cast<std::int16_t>(registers.cx) / x_scale();
      mouse.y = static_cast<std::int16_t>(registers.dx);
      clamp_mouse_to_mode();
      ++mouse.warps;
      count_change();
      break;
    default:
      break;
  }
}

}  // namespace detail

using detail::machine;

void set_mouse_position(int x, int y) {
  machine.mouse.x = x;
  machine.mouse.y = y;
  detail::clamp_mouse_to_mode();
  // Not a screen change: the host draws the pointer over the picture and
  // watches its position itself.
}

void set_mouse_buttons(unsigned buttons) {
  machine.mouse.latched |= buttons & ~machine.mouse.buttons & 3;
  machine.mouse.buttons = buttons & 3;
}

MouseView mouse() {
  const detail::Mouse& m = machine.mouse;
  return MouseView{m.present, m.present && m.show_counter >= 0, m.x, m.y, detail::mouse_width(), detail::mouse_height()};
}

std::size_t mouse_reads() { return machine.mouse.reads; }
std::uint64_t mouse_warp_generation() { return machine.mouse.warps; }

}  // namespace pc
