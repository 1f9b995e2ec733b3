// The emulated PC for in-process tests of the explorer's shell: a headless
// host attached for the test's lifetime, with helpers to move virtual time
// and the mouse.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "button.h"
#include "cursor.h"
#include "julia_array.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "pc/host.h"
#include "pc/system.h"
#include "screen_drivers.h"
#include "test_machine.h"

namespace quorimax {

namespace shelltest {

// The pace every in-process test runs at: one keyboard poll a millisecond.
inline constexpr int kPollsPerSecond = 1000;

// The script ends in a long wait, so that the host never closes the machine
// while a test polls; tests push the keys a blocking read needs beforehand.
class Machine {
 public:
  explicit Machine(const std::string& script = "", bool mouse_present = true)
      : machine_(script + "\n" + pc::testsupport::kEndlessWait, {std::nullopt, mouse_present, kPollsPerSecond}) {
    Cursor::start = 0;
  }

  // Lets ms milliseconds of virtual time pass, as the main loop's keyboard
  // polls do.
  static void advance_ms(int ms) { pc::testsupport::TestMachine::advance_ms(ms); }

 private:
  pc::testsupport::TestMachine machine_;
};

// The lines of a text screen as one string, each with its line end, for
// searching a whole screen at once.
inline std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

// The explorer as its start-up builds it: screen, pointer, grid and button
// panel, the grid laid out 3 x 3 with random parameters.
class Explorer {
 public:
  explicit Explorer(bool mouse_present = true, const std::string& script = "")
      : machine(script, mouse_present), grid(9) {
    pc::srand15(12345);
    disp.open();
    if (!mouse_present) pc::push_key(' ', 0x39);  // answers the no-mouse notice
    cur = std::make_unique<Cursor>(disp);
    grid.InstallDisplay(&disp);
    buttons = std::make_unique<ButtonBox>(disp);
    grid.Set_buttons(buttons.get());
    grid.Set_cursor(cur.get());
    grid.Locate(3, 3);
    grid.Randomize();
    buttons->Show();
    cur->Hidecursor();
  }

  // Puts the mouse at (x, y) and lets the grid see it, as a pass would.
  void point_at(int x, int y) {
    pc::set_mouse_position(x, y);
    if (cur->MouseMoved()) grid.Update_focus(cur.get());
  }

  // A click as the grid meets it: the button held while one pass runs.
  int click(int x, int y, unsigned buttons_down) {
    Machine::advance_ms(500);  // past the 0.4 s since the last click
    pc::set_mouse_position(x, y);
    pc::set_mouse_buttons(buttons_down);
    const int code = grid.Update();
    pc::set_mouse_buttons(0);
    return code;
  }

  Machine machine;
  BGIdisplay disp;
  JuliaArray grid;
  std::unique_ptr<Cursor> cur;
  std::unique_ptr<ButtonBox> buttons;
};

}  // namespace shelltest

}  // namespace quorimax
