// DOM key events turned into what a PC keyboard delivered, through the DOS
// keyboard model, and the page's own hotkeys, which never reach the program.
//
// `code` names the physical key (as the model names its keys), `key` what
// the user's layout typed with it.
#pragma once

#include <string_view>

#include "dos_keyboard.h"
#include "hotkeys.h"

namespace pc::browser {

using hostlib::HostAction;

// Modifier bits of a DOM key event, as the page passes them.
enum Modifier : unsigned {
  kShift = 1,
  kControl = 2,
  kAlt = 4,
  kCapsLock = 8,
  kNumLock = 16,
  kRepeat = 32,
};

// The host's keys a page has: its screenshot and the pace. Fullscreen and
// recording are the window's; here those keys are the program's.
inline constexpr hostlib::HostActions kPageActions = hostlib::action_bit(HostAction::screenshot) |
                                                     hostlib::action_bit(HostAction::pace_slower) |
                                                     hostlib::action_bit(HostAction::pace_faster);

struct KeyDecision {
  HostAction action = HostAction::none;
  bool has_key = false;
  hostlib::DosKey key{0, 0};
};

// `modifiers` holds the Modifier bits above.
KeyDecision decide_dom_key(std::string_view code, std::string_view key, unsigned modifiers);

}  // namespace pc::browser
