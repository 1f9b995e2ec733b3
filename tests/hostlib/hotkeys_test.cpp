/*
 * Runs a table of key presses through decide_hotkey twice, once with its default set of offered
 * actions and once with a narrow set, and compares both answers. A press combines an optional key,
 * a separate PrintScreen flag and the modifiers held.
 */
#include "hotkeys.h"

#include <gtest/gtest.h>

namespace pc::hostlib {
namespace {

constexpr KeyModifiers kNone{};
constexpr KeyModifiers kCtrl{.ctrl = true};
constexpr KeyModifiers kAlt{.alt = true};
constexpr KeyModifiers kCtrlShift{.shift = true, .ctrl = true};

struct HotkeyCase {
  const char* what;
  HotkeyPress press;
  HostAction every_host;  // what a host offering every action does
  HostAction pace_only;   // what one offering only the pace and screenshots does
};

// One bit per offered action. Fullscreen, sound and recording are left out, so their keys must
// give none or fall back to an action that is present.
const HostActions kPaceAndScreenshot =
    action_bit(HostAction::screenshot) | action_bit(HostAction::pace_slower) | action_bit(HostAction::pace_faster);

TEST(Hotkeys, AreDecidedOnceForEveryHost) {
  // The modifiers decide as much as the key: F11 alone toggles fullscreen but with Ctrl slows the
  // pace, and F5, F8 and F12 do nothing without Ctrl. An extra Alt on Ctrl+F5 changes nothing.
  const HotkeyCase cases[] = {
      {"Alt+Enter", {PcKey::Enter, false, kAlt}, HostAction::toggle_fullscreen, HostAction::none},
      {"Alt+keypad Enter", {PcKey::NumpadEnter, false, kAlt}, HostAction::toggle_fullscreen, HostAction::none},
      {"F11", {PcKey::F11, false, kNone}, HostAction::toggle_fullscreen, HostAction::none},
      {"PrintScreen", {std::nullopt, true, kNone}, HostAction::screenshot, HostAction::screenshot},
      {"Ctrl+F5", {PcKey::F5, false, kCtrl}, HostAction::screenshot, HostAction::screenshot},
      // Without a recorder the key is still a screenshot, as Ctrl+F5.
      {"Ctrl+Shift+F5", {PcKey::F5, false, kCtrlShift}, HostAction::record, HostAction::screenshot},
      {"Ctrl+Alt+F5", {PcKey::F5, false, {.ctrl = true, .alt = true}}, HostAction::screenshot,
       HostAction::screenshot},
      {"Ctrl+F11", {PcKey::F11, false, kCtrl}, HostAction::pace_slower, HostAction::pace_slower},
      {"Ctrl+F12", {PcKey::F12, false, kCtrl}, HostAction::pace_faster, HostAction::pace_faster},
      {"Ctrl+F8", {PcKey::F8, false, kCtrl}, HostAction::toggle_sound, HostAction::none},
      {"F8", {PcKey::F8, false, kNone}, HostAction::none, HostAction::none},
      {"F5", {PcKey::F5, false, kNone}, HostAction::none, HostAction::none},
      {"F12", {PcKey::F12, false, kNone}, HostAction::none, HostAction::none},
      {"Enter", {PcKey::Enter, false, kNone}, HostAction::none, HostAction::none},
      {"an unknown key", {std::nullopt, false, kCtrl}, HostAction::none, HostAction::none},
  };
  for (const HotkeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decide_hotkey(c.press), c.every_host);
    // Only the Ctrl+Shift+F5 row turns into a different action here; the other actions outside the
    // mask become none.
    EXPECT_EQ(decide_hotkey(c.press, kPaceAndScreenshot), c.pace_only);
  }
}

}  // namespace
}  // namespace pc::hostlib
