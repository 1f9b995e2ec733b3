#include "cursor.h"

#include <cstring>

#include "display.h"
#include "keycode.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "pc/system.h"

namespace quorimax {

std::uint32_t Cursor::start = 0;

namespace {

// Mouse driver functions (ax).
constexpr std::uint16_t MOUSE_RESET = 0;
constexpr std::uint16_t MOUSE_SHOW = 1;
constexpr std::uint16_t MOUSE_HIDE = 2;
constexpr std::uint16_t MOUSE_READ = 3;
constexpr std::uint16_t MOUSE_SET_POSITION = 4;

// Clicks closer together than this are one click: a held button repeats at
// this rate.
constexpr double CLICK_GAP_SECONDS = 0.4;

constexpr int KEY_STEP_PIXELS = 5;
constexpr int CROSSHAIR_ARM = 10;
constexpr int CROSSHAIR_COLOR = 14;  // yellow
// The pointer may go this far left of the drawing area, into the button strip.
constexpr int BUTTON_STRIP_WIDTH = 100;

std::int16_t clamp(int value, int low, int high) {
  if (value > high) value = high;
  if (value < low) value = low;
  return static_cast<std::int16_t>(value);
}

}  // namespace

Cursor::Cursor(Display& d)
    : cursorx(0),
      cursory(0),
      display_pointer(&d),
      key_cursorflag(0),
      undercursor(0),
      xorvisible(0),
      mouseflag(0),
      cursorvisible(0),
      regs{},
      positions(Positions::unchanged) {
  const char* name = d.Name();
  if (std::strcmp(name, "BGI") == 0) positions = Positions::asis;
  if (std::strcmp(name, "V13") == 0) positions = Positions::halved;
  if (std::strcmp(name, "Text") == 0) positions = Positions::text;
  mouse(MOUSE_RESET, 0, 0, 0);
  if (regs.ax != 0) {
    mouseflag = 1;
    key_cursorflag = 0;
  } else {
    pc::printf("\nNo mouse detected.  Use arrow keys instead.");
    pc::printf("\nPress any key to continue.");
    waitkey();
    mouseflag = 0;
    key_cursorflag = 1;
    cursorx = static_cast<std::int16_t>(d.readmaxx() / 2);
    cursory = static_cast<std::int16_t>(d.readmaxy() / 2);
  }
  xorvisible = 0;
  cursorvisible = 0;
  Showcursor();
}

void Cursor::mouse(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
  regs.ax = a;
  regs.bx = b;
  regs.cx = c;
  regs.dx = d;
  pc::intr(pc::MOUSE_INTERRUPT, &regs);
}

bool Cursor::on_text_display() const { return positions == Positions::text; }

void Cursor::take_position() {
  switch (positions) {
    case Positions::asis:
      cursorx = static_cast<std::int16_t>(regs.cx);
      cursory = static_cast<std::int16_t>(regs.dx);
      break;
    case Positions::halved:
      // Mode 0x13 is 320 wide but the driver reports x over 0 .. 639.
      cursorx = static_cast<std::int16_t>(regs.cx / 2u);
      cursory = static_cast<std::int16_t>(regs.dx);
      break;
    case Positions::text:
      // The driver's virtual screen is 640 x 200 in text mode.
      cursorx = static_cast<std::int16_t>(display_pointer->readmaxx() / 640.0 * regs.cx);
      cursory = static_cast<std::int16_t>(display_pointer->readmaxy() / 200.0 * regs.dx);
      break;
    case Positions::unchanged:
      break;
  }
}

bool Cursor::read_mouse() {
  const std::int16_t x0 = cursorx;
  const std::int16_t y0 = cursory;
  mouse(MOUSE_READ, 0, 0, 0);
  take_position();
  return cursorx != x0 || cursory != y0;
}

int Cursor::Update(int keycode) {
  if (key_cursorflag) {
    switch (keycode) {
      case KEY_UP: Displace(0, -KEY_STEP_PIXELS); return CURSOR_MOVED;
      case KEY_LEFT: Displace(-KEY_STEP_PIXELS, 0); return CURSOR_MOVED;
      case KEY_RIGHT: Displace(KEY_STEP_PIXELS, 0); return CURSOR_MOVED;
      case KEY_DOWN: Displace(0, KEY_STEP_PIXELS); return CURSOR_MOVED;
      default: return CURSOR_NOTHING;
    }
  }
  const bool moved = read_mouse();
  const unsigned buttons = regs.bx & 3u;
  if (buttons == 0) return moved ? CURSOR_MOVED : CURSOR_NOTHING;
  const std::uint32_t now = pc::millis();
  if ((now - start) / 1000.0 < CLICK_GAP_SECONDS) return CURSOR_NOTHING;
  start = now;
  return buttons == 1 ? CURSOR_LEFT_CLICK : CURSOR_RIGHT_CLICK;
}

int Cursor::MouseMoved() {
  if (key_cursorflag) return 0;
  return read_mouse() ? 1 : 0;
}

void Cursor::Displace(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  Hidecursor();
  cursorx = clamp(cursorx + dx, display_pointer->readminx(), display_pointer->readmaxx());
  cursory = clamp(cursory + dy, display_pointer->readminy(), display_pointer->readmaxy());
  if (mouseflag) mouse(MOUSE_SET_POSITION, 0, cursorx, cursory);
  Showcursor();
}

void Cursor::Moveto(int x, int y) {
  if (cursorvisible) Hidecursor();
  cursorx = clamp(x, display_pointer->readminx() - BUTTON_STRIP_WIDTH, display_pointer->readmaxx());
  cursory = clamp(y, display_pointer->readminy(), display_pointer->readmaxy());
  if (mouseflag) mouse(MOUSE_SET_POSITION, 0, cursorx, cursory);
  Showcursor();
}

void Cursor::draw_crosshair() {
  pc::setcolor(CROSSHAIR_COLOR);
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::THICK_WIDTH);
  pc::setwritemode(pc::XOR_PUT);
  pc::moveto(cursorx - CROSSHAIR_ARM, cursory);
  pc::lineto(cursorx + CROSSHAIR_ARM, cursory);
  pc::moveto(cursorx, cursory + CROSSHAIR_ARM);
  pc::lineto(cursorx, cursory - CROSSHAIR_ARM);
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
  pc::setwritemode(pc::COPY_PUT);
}

// The driver counts hides: each hide needs its own show. The grid and the
// text-screen interlude may hide a pointer that is already hidden (a key
// pressed while the pointer is over the panels), and one show would then
// leave it hidden for good. So the driver is called only when the pointer
// really changes, which keeps the driver's count and cursorvisible in step.
void Cursor::Showcursor() {
  if (!key_cursorflag) {
    if (!cursorvisible) mouse(MOUSE_SHOW, 0, 0, 0);
    cursorvisible = 1;
    return;
  }
  if (on_text_display()) {
    pc::gettext(cursorx, cursory, cursorx, cursory, &undercursor);
    display_pointer->pixel(cursorx, cursory, 15);
    return;
  }
  if (xorvisible) return;
  draw_crosshair();
  xorvisible = 1;
}

void Cursor::Hidecursor() {
  if (!key_cursorflag) {
    if (cursorvisible) mouse(MOUSE_HIDE, 0, 0, 0);
    cursorvisible = 0;
    return;
  }
  if (on_text_display()) {
    pc::puttext(cursorx, cursory, cursorx, cursory, &undercursor);
    return;
  }
  if (!xorvisible) return;
  draw_crosshair();
  xorvisible = 0;
}

}  // namespace quorimax
