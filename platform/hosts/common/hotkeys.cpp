/*
 * Decides which host action a key press asks for, and holds the text users read about these keys.
 * decide_hotkey tries its rules in a fixed order and returns the first that both matches and is
 * offered, so the order settles a press that fits two rules. The table plays no part in the
 * decision: a changed rule needs its row changed too.
 */
#include "hotkeys.h"

namespace pc::hostlib {
namespace {

constexpr HotkeyEntry kHotkeys[] = {
    {HostAction::toggle_fullscreen, "Alt+Enter, F11", "fullscreen on and off", "Fullscreen on and off."},
    {HostAction::screenshot, "PrintScreen, Ctrl+F5", "save the screen as a PNG in the pictures folder's dospc/",
     "Save the emulated screen, at its own resolution and in its exact colours, as a PNG in `dospc/` of the "
     "pictures folder (see FILES); the title names the file. Ctrl+F5 is there for desktops that keep "
     "PrintScreen for themselves."},
    {HostAction::record, "Ctrl+Shift+F5", "start or stop recording a GIF of the screen",
     "Start recording the emulated screen as an animated GIF in the same folder; pressed again, stop. The "
     "title shows the time recorded, then where the file went."},
    {HostAction::pace_slower, "Ctrl+F11", "halve the pace",
     "Halve the pace, down to one keyboard test a second; "
     "the title shows it."},
    {HostAction::pace_faster, "Ctrl+F12", "double the pace, up to unthrottled",
     "Double the pace, up to unthrottled; the title shows it."},
    {HostAction::toggle_sound, "Ctrl+F8", "sound on and off", "The sound on and off."},
};

// A press without a PC key holds an empty optional, which equals no key, so it fails each of these
// tests.
bool is(const HotkeyPress& press, PcKey key) { return press.key == key; }

}  // namespace

HostAction decide_hotkey(const HotkeyPress& press, HostActions offered) {
  const KeyModifiers& held = press.held;
  const auto take = [offered](HostAction action) { return (offered & action_bit(action)) != 0; };
  const bool enter = is(press, PcKey::Enter) || is(press, PcKey::NumpadEnter);
  // F11 counts only without Ctrl, which leaves Ctrl+F11 to the slower pace below.
  if (take(HostAction::toggle_fullscreen) && ((held.alt && enter) || (is(press, PcKey::F11) && !held.ctrl)))
    return HostAction::toggle_fullscreen;
  // Not Ctrl+Alt+F5: Linux desktops keep that for switching consoles.
  if (take(HostAction::record) && held.ctrl && held.shift && !held.alt && is(press, PcKey::F5))
    return HostAction::record;
  // Shift is not looked at here, so this rule has to follow the recording one, or Ctrl+Shift+F5
  // would save a picture. Where recording is not offered, that press does fall through to here.
  if (take(HostAction::screenshot) && (press.print_screen || (held.ctrl && is(press, PcKey::F5))))
    return HostAction::screenshot;
  if (take(HostAction::pace_slower) && held.ctrl && is(press, PcKey::F11)) return HostAction::pace_slower;
  if (take(HostAction::pace_faster) && held.ctrl && is(press, PcKey::F12)) return HostAction::pace_faster;
  if (take(HostAction::toggle_sound) && held.ctrl && !held.alt && is(press, PcKey::F8)) return HostAction::toggle_sound;
  return HostAction::none;
}

std::span<const HotkeyEntry> hotkey_table() { return kHotkeys; }

}  // namespace pc::hostlib
