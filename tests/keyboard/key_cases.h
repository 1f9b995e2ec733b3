// Keys pressed on a PC keyboard and what the program reads for them, the
// same through every host: a script's key, a desktop key press in the
// window, and a key pressed in headless Chromium on a program's page
// (web/test/browser_test.mjs reads this table: keep one case a line). Host
// hotkeys (F11, Alt+Enter, Ctrl+F11 ...) are the window's own and so are not
// among them.
#pragma once

#include <ostream>
#include <vector>

#include "dos_keyboard.h"

namespace keycases {

using pc::hostlib::KeyModifiers;
using pc::hostlib::PcKey;

struct KeyCase {
  const char* name;       // the test's name
  const char* script;     // as a script writes it after "key"
  PcKey key;              // the physical key
  KeyModifiers modifiers; // held with it
  const char* typed_text; // what the desktop's text input sends for it on a US layout
  std::vector<int> bytes; // what getch() returns, one after another
};

inline void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

inline constexpr KeyModifiers kNone{};
inline constexpr KeyModifiers kShift{.shift = true};
inline constexpr KeyModifiers kCtrl{.ctrl = true};
inline constexpr KeyModifiers kAlt{.alt = true};

// The desktop sends the text of a key even with Alt held (X11 does), and
// the digit of Ctrl+1: the physical key decides those, and the text must
// not reach the program as well.
inline const std::vector<KeyCase> kKeyCases = {
    {"Letter", "a", PcKey::KeyA, kNone, "a", {'a'}},
    {"ShiftedLetter", "shift+a", PcKey::KeyA, kShift, "A", {'A'}},
    {"CapitalLetter", "A", PcKey::KeyA, kShift, "A", {'A'}},
    {"ShiftedDigit", "shift+1", PcKey::Digit1, kShift, "!", {'!'}},
    {"Plus", "+", PcKey::Equal, kShift, "+", {'+'}},
    {"QuestionMark", "shift+/", PcKey::Slash, kShift, "?", {'?'}},
    {"CtrlLetter", "ctrl+c", PcKey::KeyC, kCtrl, "", {3}},
    {"CtrlZ", "ctrl+z", PcKey::KeyZ, kCtrl, "", {26}},
    {"CtrlBracket", "ctrl+[", PcKey::BracketLeft, kCtrl, "", {27}},
    {"CtrlDigitGivesNothing", "ctrl+1", PcKey::Digit1, kCtrl, "1", {}},
    {"AltLetter", "alt+x", PcKey::KeyX, kAlt, "x", {0, 45}},
    {"AltShiftLetter", "alt+shift+q", PcKey::KeyQ, {.shift = true, .alt = true}, "Q", {0, 16}},
    {"AltDigit", "alt+1", PcKey::Digit1, kAlt, "1", {0, 120}},
    {"AltZero", "alt+0", PcKey::Digit0, kAlt, "0", {0, 129}},
    {"AltPunctuation", "alt+;", PcKey::Semicolon, kAlt, ";", {0, 39}},
    {"Space", "Space", PcKey::Space, kNone, " ", {' '}},
    {"Enter", "Enter", PcKey::Enter, kNone, "", {13}},
    {"CtrlEnter", "ctrl+Enter", PcKey::Enter, kCtrl, "", {10}},
    {"Esc", "Esc", PcKey::Escape, kNone, "", {27}},
    {"Backspace", "Backspace", PcKey::Backspace, kNone, "", {8}},
    {"CtrlBackspace", "ctrl+Backspace", PcKey::Backspace, kCtrl, "", {127}},
    {"AltBackspace", "alt+Backspace", PcKey::Backspace, kAlt, "", {0, 14}},
    {"Tab", "Tab", PcKey::Tab, kNone, "", {9}},
    {"ShiftTab", "shift+Tab", PcKey::Tab, kShift, "", {0, 15}},
    {"Up", "Up", PcKey::ArrowUp, kNone, "", {0, 72}},
    {"ShiftDown", "shift+Down", PcKey::ArrowDown, kShift, "", {0, 80}},
    {"CtrlLeft", "ctrl+Left", PcKey::ArrowLeft, kCtrl, "", {0, 115}},
    {"AltRight", "alt+Right", PcKey::ArrowRight, kAlt, "", {0, 157}},
    {"Home", "Home", PcKey::Home, kNone, "", {0, 71}},
    {"CtrlPgUp", "ctrl+PgUp", PcKey::PageUp, kCtrl, "", {0, 132}},
    {"Del", "Del", PcKey::Delete, kNone, "", {0, 83}},
    {"F1", "F1", PcKey::F1, kNone, "", {0, 59}},
    {"ShiftF1", "shift+F1", PcKey::F1, kShift, "", {0, 84}},
    {"CtrlF1", "ctrl+F1", PcKey::F1, kCtrl, "", {0, 94}},
    {"AltF1", "alt+F1", PcKey::F1, kAlt, "", {0, 104}},
    {"F10", "F10", PcKey::F10, kNone, "", {0, 68}},
    {"F12", "F12", PcKey::F12, kNone, "", {0, 134}},
};

}  // namespace keycases
