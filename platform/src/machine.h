// The state of the whole emulated PC, in one object. Each device's file
// works on its part of it; nothing here is visible to programs.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>

#include "pc/bios.h"
#include "pc/host.h"

namespace pc::detail {

// A video mode as the adapter runs it.
struct VideoMode {
  int bios_mode;      // 0x03, 0x04, 0x06, 0x0E, 0x10, 0x12, 0x13
  int width, height;  // pixels; text mode: cells
  int colours;        // 2, 4, 16, 256
  bool text;
};

inline constexpr int FRAMEBUFFER_BYTES = 640 * 480;
inline constexpr int TEXT_COLUMNS = 80, TEXT_ROWS = 25;
inline constexpr std::uint8_t TEXT_ATTRIBUTE = 0x07;  // light grey on black

struct Graphics {  // the BGI library's state
  bool initialised = false;  // initgraph done, not yet closegraph
  int driver = 0, mode = 0;
  int result = 0;  // graphresult
  int maxx = 639, maxy = 479, maxcolor = 15;
  int colour = 15, fill_pattern = 1, fill_colour = 15;
  int thickness = 1, write_mode = 0;
  int text_size = 1;
  int cursor_x = 0, cursor_y = 0;  // current position
};

struct Mouse {
  bool present = true;
  int show_counter = -1;  // the pointer shows at 0
  int x = 0, y = 0;       // screen pixels (text mode: 8 per cell)
  unsigned buttons = 0, latched = 0;
  std::size_t reads = 0;
  std::uint64_t warps = 0;
};

// Where the screen changed since the host last took the changes: a flag a
// tile (graphics: 64 x 1 pixels; text: one cell), or the whole screen. The
// host redraws only those parts. A tile one pixel high is one stretch of
// memory: a scattered point costs the host one look at one row. So tile
// rows are the screen's rows (text: of cells); only the width varies.
struct ChangeMap {
  static constexpr int kMaxTiles = (640 / 64) * 480;  // more than 80 x 25 cells
  std::array<std::uint8_t, kMaxTiles> tiles{};
  int shift_x = 0;  // log2 of a tile's width in pixels (text: 0, a cell)
  int tiles_wide = TEXT_COLUMNS;
  bool whole = true;  // a mode, a palette, a clear: everything
  // Mode 0x13's memory was handed to the program, which writes it without
  // telling: the changes are found by comparing it with what was last taken.
  bool direct = false;
  std::array<std::uint8_t, 320 * 200> shadow{};
  int cursor_column = -1, cursor_row = -1;  // the text cursor when last taken
};

struct Machine {
  Host* host = nullptr;
  Adapter adapter = Adapter::VGA;
  VideoMode mode{0x03, TEXT_COLUMNS, TEXT_ROWS, 16, true};
  // Graphics modes: the colour numbers; mode 0x13 shows the first 64000
  // bytes, which are also what vga_memory() hands out.
  std::array<std::uint8_t, FRAMEBUFFER_BYTES> framebuffer{};
  std::array<std::uint16_t, TEXT_COLUMNS * TEXT_ROWS> cells{};
  int colour_mask = 15;  // what a drawing colour is cut down to
  std::uint64_t generation = 0;
  ChangeMap changes;

  // Palette: 16 attribute registers, the VGA DAC (6-bit components), and
  // the CGA palette in use (0-3, or 4 for the two-colour mode).
  std::array<signed char, 16> attribute{};
  std::array<std::array<std::uint8_t, 3>, 256> dac{};
  int cga_palette = 0;

  Graphics graphics;
  int console_column = 0, console_row = 0;
  std::deque<std::uint8_t> keys;  // bytes as getch will return them
  Mouse mouse;
  unsigned speaker_hz = 0;
  std::uint32_t rand_seed = 1;
  bool close_requested = false;
  bool reading_word = false;  // inside read_word
  std::unique_ptr<std::ostream> console_stream;
};

extern Machine machine;

// Change tracking (changes.cpp). Every change to what is shown counts once
// in the generation and marks where it happened. noexcept: in the browser
// build a call that might throw, made while a destructor is pending (the
// crossings vector of fillpoly), goes through a JavaScript trampoline, which
// cost velko3's page a quarter of its time.
void touch() noexcept;  // the whole screen: a mode, a palette, a clear, a scroll
// A rectangle of pixels (text: cells), clipped to the screen.
void touch(long long x, long long y, long long width, long long height) noexcept;
// One pixel (text: cell) known to be on the screen. Not counted: the
// drawing call that plots it counts once when it is done, by count_change().
inline void touch_pixel(int x, int y) {
  ChangeMap& changes = machine.changes;
  changes.tiles[static_cast<std::size_t>(y * changes.tiles_wide + (x >> changes.shift_x))] = 1;
}
inline void count_change() { ++machine.generation; }
// A new mode: its tile grid, and everything changed.
void reset_changes() noexcept;

// Mode switching (bios.cpp): every way into a mode goes through here,
// which clears the screen, resets the palette and homes the text cursor.
const VideoMode* find_bios_mode(int bios_mode);
void set_video_mode(const VideoMode& mode, bool clear = true);
void reset_palette();  // palette.cpp
void reset_console();  // console.cpp
void reset_graphics_state();  // graphics.cpp: BGI defaults

// Drawing helpers shared by graphics and console.
void draw_glyph(int x, int y, std::uint8_t code, int colour, int scale, int background) noexcept;
void fill_rect(int left, int top, int right, int bottom, int colour) noexcept;

// Calls into the host from the devices. A close request ends the program
// by unwinding to run_program().
void poll_host();
void poll_mouse_host();
void wait_for_key();
[[noreturn]] void end_program(int status);

}  // namespace pc::detail

namespace pc::detail {
// The colours the adapter shows for each colour number, as 0x00RRGGBB.
void palette_rgb(std::uint32_t rgb[256]);
// Mouse driver calls (mouse.cpp), reached through intr(0x33).
void mouse_interrupt(REGPACK& registers);
void clamp_mouse_to_mode();
}  // namespace pc::detail

namespace pc::detail {
void write_console(const char* text, std::size_t length);  // console.cpp
}  // namespace pc::detail
