// The PC keyboard as the BIOS saw it: physical keys, the shift keys and
// locks held with them, and the character and scan code the BIOS put in
// its buffer for each combination. Every host maps its own key events onto
// these keys (a table from its scancodes), so all hosts give a program the
// same keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pc::hostlib {

// The keys of a US PC keyboard (the 101-key layout, and the 102nd key of
// the international one). They are named exactly as a browser's
// KeyboardEvent.code names the same physical keys.
enum class PcKey : std::uint8_t {
  KeyA, KeyB, KeyC, KeyD, KeyE, KeyF, KeyG, KeyH, KeyI, KeyJ, KeyK, KeyL, KeyM,
  KeyN, KeyO, KeyP, KeyQ, KeyR, KeyS, KeyT, KeyU, KeyV, KeyW, KeyX, KeyY, KeyZ,
  Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Digit0,
  Minus, Equal, BracketLeft, BracketRight, Backslash, Semicolon, Quote, Backquote,
  Comma, Period, Slash, IntlBackslash,
  Enter, Escape, Backspace, Tab, Space,
  ArrowUp, ArrowDown, ArrowLeft, ArrowRight, Home, End, PageUp, PageDown, Insert, Delete,
  Numpad0, Numpad1, Numpad2, Numpad3, Numpad4, Numpad5, Numpad6, Numpad7, Numpad8, Numpad9,
  NumpadDecimal, NumpadEnter, NumpadAdd, NumpadSubtract, NumpadMultiply, NumpadDivide,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
inline constexpr int kPcKeyCount = static_cast<int>(PcKey::F12) + 1;

// What is held or locked while a key goes down.
struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool caps_lock = false;  // letters: swaps their shifted and unshifted forms
  bool num_lock = false;   // the keypad: digits instead of the cursor keys
};

// One entry of the BIOS keyboard buffer: a character with the key's scan
// code, or character 0 and a scan code for an extended key (the cursor
// block, function keys, Alt combinations), which DOS delivered as 0 and
// then the scan code.
struct DosKey {
  int character;
  int scan_code;
  friend bool operator==(const DosKey&, const DosKey&) = default;
};

// What the BIOS of a 101-key keyboard put in its buffer for the key with
// these modifiers (Alt before Ctrl before Shift), or nothing where it put
// nothing (Ctrl+1, Alt with a keypad key, which composed a character code).
// The cursor block's own keys give character 0 as the keypad's do, the
// way DOS's key reading passed them on.
std::optional<DosKey> bios_key(PcKey key, KeyModifiers modifiers);

// The key's scan code: the make code of the XT keyboard's set 1.
int scan_code(PcKey key);

// True where a host should take the key's character from the user's own
// layout (a desktop's text input, a browser's key) rather than from the US
// keys above: the key gives a printable character, with neither Ctrl nor
// Alt held. Everything else is the physical key's, whatever the layout.
bool typed_by_layout(PcKey key, KeyModifiers modifiers);

// The key that types a printable character (32 to 126) on the US layout,
// and whether Shift is needed for it. Nothing for other characters.
struct TypedKey {
  PcKey key;
  bool shift;
};
std::optional<TypedKey> key_for_character(int character);

// A character (code page 437) as a PC keyboard typed it, with these
// modifiers: the key on the US layout that gives it, or for a character no
// key gives (é), the character alone with no scan code. Nothing where the
// combination types nothing.
std::optional<DosKey> typed_key(int character, KeyModifiers modifiers = {});

// Script names of the keys that are not characters: Enter Esc Space
// Backspace Tab Up Down Left Right Home End PgUp PgDn Ins Del F1 .. F12, in
// any letter case.
std::optional<PcKey> key_from_name(std::string_view name);

// The browser's name of the key (KeyboardEvent.code), and back.
std::string_view dom_code(PcKey key);
std::optional<PcKey> key_from_dom_code(std::string_view code);

}  // namespace pc::hostlib
