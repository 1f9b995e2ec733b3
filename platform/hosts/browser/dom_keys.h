// DOM key events turned into what a PC keyboard delivered, through the DOS
// keyboard model, and the page's own hotkeys, which never reach the program.
//
// `code` names the physical key (as the model names its keys), `key` what
// the user's layout typed with it.
#pragma once

#include <string_view>

#include "dos_keyboard.h"

namespace pc::browser {

enum class HostAction {
  none,
  screenshot,   // PrintScreen, Ctrl+F5
  pace_slower,  // Ctrl+F11
  pace_faster,  // Ctrl+F12
};

struct KeyDecision {
  HostAction action = HostAction::none;
  bool has_key = false;
  hostlib::DosKey key{0, 0};
};

// `modifiers` holds the Modifier bits of browser_host.h.
KeyDecision decide_dom_key(std::string_view code, std::string_view key, unsigned modifiers);

}  // namespace pc::browser
