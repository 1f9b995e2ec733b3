/*
 * Checks decide_hotkey, which turns a key press into a HostAction, from two sides. The first test
 * decides a table of presses, once for a host offering every action and once for one offering a
 * few. The second takes the key names in hotkey_table, turns them back into presses with
 * press_named and decides those, so the text users read and the keys that work cannot drift apart.
 */
#include "hotkeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace pc::hostlib {
namespace {

constexpr KeyModifiers kNone{};
constexpr KeyModifiers kCtrl{.ctrl = true};
constexpr KeyModifiers kAlt{.alt = true};
// Designated initializers must follow the order of the members' declaration, so shift is written
// before ctrl.
constexpr KeyModifiers kCtrlShift{.shift = true, .ctrl = true};

struct HotkeyCase {
  const char* what;
  HotkeyPress press;
  HostAction every_host;  // what a host offering every action does
  HostAction pace_only;   // what one offering only the pace and screenshots does
};

const HostActions kPaceAndScreenshot =
    action_bit(HostAction::screenshot) | action_bit(HostAction::pace_slower) | action_bit(HostAction::pace_faster);

TEST(Hotkeys, AreDecidedOnceForEveryHost) {
  // The same key can act differently by what is held: F11 alone toggles the full screen, with Ctrl
  // it slows the pace. Shift added to Ctrl+F5 asks for a recording, while Alt added to it changes
  // nothing. PrintScreen arrives as a flag with no PcKey.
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
    EXPECT_EQ(decide_hotkey(c.press, kPaceAndScreenshot), c.pace_only);
  }
}

// The keys a user reads for each action (--help, the manual, the README) are
// the keys that take it: "Ctrl+Shift+F5" read as the press it names.
HotkeyPress press_named(std::string_view name) {
  HotkeyPress press;
  // Takes the held keys off the front one by one: "Ctrl+Shift+F5" sets ctrl, then shift, and
  // leaves "F5" to be looked up as the key.
  for (auto plus = name.find('+'); plus != std::string_view::npos; plus = name.find('+')) {
    const std::string_view held = name.substr(0, plus);
    if (held == "Ctrl") press.held.ctrl = true;
    if (held == "Shift") press.held.shift = true;
    if (held == "Alt") press.held.alt = true;
    name.remove_prefix(plus + 1);
  }
  if (name == "PrintScreen") {
    press.print_screen = true;
  } else {
    press.key = key_from_name(name);
    EXPECT_TRUE(press.key.has_value()) << name;
  }
  return press;
}

TEST(Hotkeys, TheTableUsersReadNamesTheKeysThatTakeEachAction) {
  std::set<HostAction> listed;
  for (const HotkeyEntry& entry : hotkey_table()) {
    // insert reports false in second when the action is already in the set.
    EXPECT_TRUE(listed.insert(entry.action).second) << entry.keys << ": an action listed twice";
    std::string_view keys = entry.keys;
    while (!keys.empty()) {
      const auto comma = keys.find(", ");
      const std::string_view key = keys.substr(0, comma);
      EXPECT_EQ(decide_hotkey(press_named(key)), entry.action) << key;
      // The last key has no comma after it and needs its own case: npos + 2 wraps round to 1,
      // which would cut "F11" to "11" and go on.
      keys.remove_prefix(comma == std::string_view::npos ? keys.size() : comma + 2);
    }
    EXPECT_NE(std::string(entry.help), "");
    EXPECT_NE(std::string(entry.manual), "");
  }
  // Every action a host can offer is listed.
  for (HostAction action : {HostAction::toggle_fullscreen, HostAction::screenshot, HostAction::record,
                            HostAction::pace_slower, HostAction::pace_faster, HostAction::toggle_sound}) {
    // The list above is written by hand, so a new action must be added to it before its absence
    // from the table is noticed.
    EXPECT_EQ(listed.count(action), 1u) << static_cast<int>(action);
  }
}

}  // namespace
}  // namespace pc::hostlib
