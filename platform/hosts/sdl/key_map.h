// Keyboard events of the desktop turned into what a PC keyboard delivered.
//
// Printable characters come from the desktop's text input (so the user's
// layout, shift and caps lock all apply); everything else (Enter, Esc,
// control characters, cursor and function keys) is decided here from the
// key event. Host hotkeys are recognised first and never reach the program.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace pc::sdl {

enum class HostAction {
  none,
  toggle_fullscreen,  // Alt+Enter, F11
  screenshot,         // PrintScreen, Ctrl+F5
  pace_slower,        // Ctrl+F11
  pace_faster,        // Ctrl+F12
};

// A key as the BIOS put it in its buffer: the character (0 for an extended
// key) and the scan code.
struct DosKey {
  int character;
  int scan_code;
};

struct KeyDecision {
  HostAction action = HostAction::none;
  bool has_key = false;  // the event itself yields a key for the program
  DosKey key{0, 0};
};

// Decides what one key press (or typematic repeat) means. Keys that carry a
// printable character yield nothing here: their text input does.
KeyDecision decide_key(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers);

// The BIOS scan code of a physical key on the US layout, 0 when it has none.
int bios_scan_code(SDL_Scancode scancode);

// The characters of a text input event as code page 437 codes; those the
// code page lacks, and control characters, are dropped.
std::vector<int> text_to_dos(std::string_view utf8);

}  // namespace pc::sdl
