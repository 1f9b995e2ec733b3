// DOM key events turned into what a PC keyboard delivered, and the page's
// own hotkeys, which never reach the program.
//
// `code` names the physical key (the US layout's key at that place), `key`
// what the user's layout typed with it.
#pragma once

#include <string_view>

namespace pc::browser {

enum class HostAction {
  none,
  screenshot,   // PrintScreen, Ctrl+F5
  pace_slower,  // Ctrl+F11
  pace_faster,  // Ctrl+F12
};

// A key as the BIOS put it in its buffer: the character (0 for an extended
// key) and the scan code.
struct DosKey {
  int character;
  int scan_code;
};

struct KeyDecision {
  HostAction action = HostAction::none;
  bool has_key = false;
  DosKey key{0, 0};
};

// `modifiers` holds the Modifier bits of browser_host.h.
KeyDecision decide_dom_key(std::string_view code, std::string_view key, unsigned modifiers);

}  // namespace pc::browser
