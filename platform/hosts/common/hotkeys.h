// The host's own keys, which never reach the program: one set of rules for
// every host, decided on the PC keyboard's keys. A host maps its key events
// onto a HotkeyPress and says which of the actions it offers; a key whose
// action a host does not offer falls through to the next rule that
// matches, and otherwise to the program.
#pragma once

#include <optional>
#include <span>

#include "dos_keyboard.h"

namespace pc::hostlib {

enum class HostAction {
  none,
  toggle_fullscreen,  // Alt+Enter, F11
  screenshot,         // PrintScreen, Ctrl+F5
  record,             // Ctrl+Shift+F5: starts a recording, or stops it
  pace_slower,        // Ctrl+F11
  pace_faster,        // Ctrl+F12
  toggle_sound,       // Ctrl+F8: the speaker on and off
};

// The actions a host offers, as a set of bits.
using HostActions = unsigned;
constexpr HostActions action_bit(HostAction action) { return 1u << static_cast<unsigned>(action); }
inline constexpr HostActions kEveryAction = ~0u;

// A key going down, as the rules see it: the PC key at its place, if the PC
// keyboard has one, or Print Screen, which the BIOS never put in its buffer.
struct HotkeyPress {
  std::optional<PcKey> key;
  bool print_screen = false;
  KeyModifiers held;
};

HostAction decide_hotkey(const HotkeyPress& press, HostActions offered = kEveryAction);

// What a user reads of each action: --help, the manual pages' WINDOW KEYS and
// the README's and docs/desktop.md's tables are made from this table (see
// docs/doc_tables.py), and a test holds it to decide_hotkey's rules.
struct HotkeyEntry {
  HostAction action;
  const char* keys;    // "Ctrl+Shift+F5", several separated by ", "
  const char* help;    // one line of --help and of the tables
  const char* manual;  // the manual page's paragraph
};
std::span<const HotkeyEntry> hotkey_table();

}  // namespace pc::hostlib
