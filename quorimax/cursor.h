// The pointer: the mouse driver's own pointer when a mouse is present, else
// a yellow crosshair drawn by the program and moved by arrow-key codes.
#pragma once

#include <cstdint>

#include "pc/bios.h"

namespace quorimax {

class Display;

// Event codes of Cursor::Update.
inline constexpr int CURSOR_NOTHING = 0;
inline constexpr int CURSOR_MOVED = 512;
inline constexpr int CURSOR_LEFT_CLICK = 513;
inline constexpr int CURSOR_RIGHT_CLICK = 514;  // also both buttons together

class Cursor {
 public:
  std::int16_t cursorx;
  std::int16_t cursory;
  Display* display_pointer;  // not owned
  std::uint8_t key_cursorflag;
  std::uint16_t undercursor;
  std::uint8_t xorvisible;
  std::uint8_t mouseflag;
  std::uint16_t cursorvisible;
  pc::REGPACK regs;

  // Milliseconds since program start of the last accepted click, shared by
  // every pointer.
  static std::uint32_t start;

  explicit Cursor(Display& d);

  void mouse(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d);
  int Update(int keycode);
  int MouseMoved();
  void Displace(int dx, int dy);
  void Moveto(int x, int y);
  void Showcursor();
  void Hidecursor();
  int Getx() const { return cursorx; }
  int Gety() const { return cursory; }
  std::uint16_t CursorVisible() const { return cursorvisible; }

 private:
  // How the driver's positions become screen pixels, by the display's name.
  // The name is written when the display opens, before the pointer is
  // built, so it is looked up once here rather than at every mouse read.
  enum class Positions : std::uint8_t { asis, halved, text, unchanged };
  Positions positions;

  // Turns the driver's cx, dx into screen pixels for this display.
  void take_position();
  // Reads the driver's position and buttons into regs and the position into
  // cursorx, cursory; true when the position changed.
  bool read_mouse();
  void draw_crosshair();
  bool on_text_display() const;
};

}  // namespace quorimax
