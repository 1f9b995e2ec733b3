// The seam between the emulated PC and the outside world.
//
// Programs never include this file. A host (the SDL window, the headless
// test host) implements Host, feeds input into the machine through the
// functions below, and reads the screen back out to present it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "pc/program.h"

namespace pc {

// What the adapter shows right now.
enum class ScreenKind { Text, Graphics16, Graphics256 };

struct ScreenView {
  ScreenKind kind;
  int width, height;            // pixels (graphics) or cells (text: 80 x 25)
  int bios_mode;                // 0x03, 0x13, or the BGI mode's BIOS number
  const std::uint8_t* pixels;   // graphics: width*height colour numbers
  const std::uint16_t* cells;   // text: width*height (attribute << 8 | char)
  int cursor_column, cursor_row;  // text cursor (text mode)
  bool cursor_visible;
  std::uint32_t rgb[256];       // colour number -> 0x00RRGGBB, palette applied
  int colour_count;             // 2, 4, 16 or 256
};

struct MouseView {
  bool present;
  bool pointer_visible;  // the driver's show counter says visible
  int x, y;              // a cell of the grid below
  // The grid the driver counts positions in: the mode's pixels, and in
  // text mode 8 x 8 a character cell.
  int grid_width, grid_height;
};

class Host {
 public:
  virtual ~Host() = default;
  // Called at every keyboard test. Must not block, except to pace the
  // program: this is where a host takes events and presents frames.
  virtual void poll() = 0;
  // Called at every mouse read: may take events and present, but does not
  // pace.
  virtual void mouse_poll() = 0;
  // Called when the program waits for a key. Returns once input may have
  // arrived. Sleeps meanwhile.
  virtual void wait_for_input() = 0;
  virtual std::uint32_t millis() = 0;  // since the program started
  virtual long time_of_day() = 0;      // calendar seconds
  virtual void speaker(unsigned frequency_hz) = 0;  // 0 stops the tone
  // The program is ending with this status (the window closes, the headless
  // host writes its final records).
  virtual void shutdown(int status) = 0;
  // Called when a save has put new contents under path. A host whose files
  // live somewhere else as well (the browser's storage) keeps them there
  // before the save returns; false when it could not, and the save fails.
  virtual bool keep_file(const char* path) {
    (void)path;
    return true;
  }
  // Everything the program writes to the console, as it is written
  // (character codes of code page 437). Hosts may mirror it; by default
  // nothing happens.
  virtual void console_output(const char* text, std::size_t length) {
    (void)text;
    (void)length;
  }
};

// The graphics hardware the machine detects.
enum class Adapter { None, CGA, EGA, VGA };

// Installs the host the machine talks to (not owned) and resets the machine
// to power-on state: text mode, empty key buffer, mouse (if present) reset.
void attach_host(Host* host, bool mouse_present = true);
Host* current_host();
// Chooses the adapter (after attach_host, which installs a VGA).
void set_adapter(Adapter adapter);
Adapter adapter();

// Input from the host.
void push_key(int character, int scan_code);  // character 0: extended key
// A cell of the mouse view's grid (clamped to it).
void set_mouse_position(int x, int y);
void set_mouse_buttons(unsigned buttons);      // bit 0 left, bit 1 right
void request_close();  // the window was closed: the program ends with 0
bool key_available();  // a key (or the second byte of one) waits to be read
// The program is reading a typed word (a file name): a host with a
// keyboard of its own on the screen opens it.
bool reading_word();

// Output to the host.
ScreenView screen();
MouseView mouse();
// Counts every change to what is shown (pixels, palette, mode, text).
std::uint64_t screen_generation();
// A part of the screen, in pixels (text mode: cells).
struct ScreenRect {
  int x, y, width, height;
};
// Where the screen changed since the last call, as a few rectangles (the
// whole screen after a mode or palette change), and starts a new record;
// empty when nothing changed. A host redraws only these.
void take_screen_changes(std::vector<ScreenRect>& changed);
std::size_t mouse_reads();  // how many times the program read the buttons
// Counts the times the program moved the pointer itself (mouse function 4):
// a window host warps the real pointer to mouse() when it changes.
std::uint64_t mouse_warp_generation();
// The tone the speaker plays now, 0 when silent.
unsigned speaker_frequency();

// Runs program_main() under the attached host, turning pc::exit and a close
// request into a return value.
int run_program();
// The same for any entry point (tests run pieces of programs this way).
int run_program(const std::function<int()>& entry);

}  // namespace pc
