/*
 * Decides by a fixed sequence of tests which host action a key press stands for. Each test asks
 * first whether the action is offered, and the first match wins.
 */
#include "hotkeys.h"

namespace pc::hostlib {
namespace {

// An empty key equals no PcKey, so a press without one matches none of the key tests.
bool is(const HotkeyPress& press, PcKey key) { return press.key == key; }

}  // namespace

HostAction decide_hotkey(const HotkeyPress& press, HostActions offered) {
  const KeyModifiers& held = press.held;
  const auto take = [offered](HostAction action) { return (offered & action_bit(action)) != 0; };
  const bool enter = is(press, PcKey::Enter) || is(press, PcKey::NumpadEnter);
  // Ctrl+F11 is left out here, or it would never reach the slower pace below.
  if (take(HostAction::toggle_fullscreen) && ((held.alt && enter) || (is(press, PcKey::F11) && !held.ctrl)))
    return HostAction::toggle_fullscreen;
  // Not Ctrl+Alt+F5: Linux desktops keep that for switching consoles.
  if (take(HostAction::record) && held.ctrl && held.shift && !held.alt && is(press, PcKey::F5))
    return HostAction::record;
  // Ctrl+Shift+F5 fits this test too, so recording must be tested before it.
  if (take(HostAction::screenshot) && (press.print_screen || (held.ctrl && is(press, PcKey::F5))))
    return HostAction::screenshot;
  if (take(HostAction::pace_slower) && held.ctrl && is(press, PcKey::F11)) return HostAction::pace_slower;
  if (take(HostAction::pace_faster) && held.ctrl && is(press, PcKey::F12)) return HostAction::pace_faster;
  if (take(HostAction::toggle_sound) && held.ctrl && !held.alt && is(press, PcKey::F8)) return HostAction::toggle_sound;
  return HostAction::none;
}

}  // namespace pc::hostlib
