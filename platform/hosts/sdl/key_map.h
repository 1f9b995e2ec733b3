// Keyboard events of the desktop turned into what a PC keyboard delivered.
//
// Each desktop key is mapped onto the PC key in the same place, and the
// host library's DOS keyboard model says what the BIOS gave for it. The
// printable characters of keys pressed alone or with Shift come from the
// desktop's text input instead, so the user's layout, dead keys and caps
// lock all apply; with Alt or Ctrl held the physical key decides (the
// text the desktop may still send, a plain "x" for Alt+X, is dropped).
// Host hotkeys (the host library's rules) are recognised first and never
// reach the program.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "dos_keyboard.h"
#include "hotkeys.h"

namespace pc::sdl {

using hostlib::DosKey;
using hostlib::HostAction;

struct KeyDecision {
  HostAction action = HostAction::none;
  bool has_key = false;  // the event itself yields a key for the program
  DosKey key{0, 0};
  // The key's character comes from the text input that follows it, with
  // this scan code.
  bool text_follows = false;
  int text_scan_code = 0;
};

// The PC key at the place of a desktop key, if the PC keyboard had one.
std::optional<hostlib::PcKey> pc_key(SDL_Scancode scancode);

// SDL's modifier state as the PC keyboard's. Only the left Alt is Alt: the
// right one is AltGr on many layouts and types characters, which arrive as
// text, and Ctrl held with it is part of AltGr on some desktops.
hostlib::KeyModifiers dos_modifiers(std::uint16_t modifiers);

// Decides what one key press (or typematic repeat) means.
KeyDecision decide_key(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers);

// The characters of a text input event as code page 437 codes; those the
// code page lacks, control characters and malformed UTF-8 are dropped.
std::vector<int> text_to_dos(std::string_view utf8);

// A window's keyboard events in the order they come: each key press, then
// the text input the desktop sends for it.
class KeyboardInput {
 public:
  KeyDecision key_down(const SDL_Keysym& key);
  // The keys a text input event gives the program: none when the key press
  // before it was decided by its physical key.
  std::vector<DosKey> text(std::string_view utf8) const;

 private:
  bool text_follows_ = true;
  int text_scan_code_ = 0;
};

}  // namespace pc::sdl
