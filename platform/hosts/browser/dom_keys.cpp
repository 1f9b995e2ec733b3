#include "dom_keys.h"

#include "browser_host.h"
#include "pc/font.h"

namespace pc::browser {
namespace {

// The US keyboard's scan codes (set 1 "make" codes of the XT keyboard) by
// the DOM's name of the physical key.
struct ScanEntry {
  std::string_view code;
  int bios;
};
constexpr ScanEntry kScanTable[] = {
    {"Escape", 1},       {"Digit1", 2},        {"Digit2", 3},       {"Digit3", 4},
    {"Digit4", 5},       {"Digit5", 6},        {"Digit6", 7},       {"Digit7", 8},
    {"Digit8", 9},       {"Digit9", 10},       {"Digit0", 11},      {"Minus", 12},
    {"Equal", 13},       {"Backspace", 14},    {"Tab", 15},         {"KeyQ", 16},
    {"KeyW", 17},        {"KeyE", 18},         {"KeyR", 19},        {"KeyT", 20},
    {"KeyY", 21},        {"KeyU", 22},         {"KeyI", 23},        {"KeyO", 24},
    {"KeyP", 25},        {"BracketLeft", 26},  {"BracketRight", 27}, {"Enter", 28},
    {"KeyA", 30},        {"KeyS", 31},         {"KeyD", 32},        {"KeyF", 33},
    {"KeyG", 34},        {"KeyH", 35},         {"KeyJ", 36},        {"KeyK", 37},
    {"KeyL", 38},        {"Semicolon", 39},    {"Quote", 40},       {"Backquote", 41},
    {"Backslash", 43},   {"KeyZ", 44},         {"KeyX", 45},        {"KeyC", 46},
    {"KeyV", 47},        {"KeyB", 48},         {"KeyN", 49},        {"KeyM", 50},
    {"Comma", 51},       {"Period", 52},       {"Slash", 53},       {"NumpadMultiply", 55},
    {"Space", 57},       {"NumpadSubtract", 74}, {"NumpadAdd", 78},  {"NumpadEnter", 28},
    {"NumpadDivide", 53}, {"IntlBackslash", 86}, {"Numpad7", 71},    {"Numpad8", 72},
    {"Numpad9", 73},     {"Numpad4", 75},      {"Numpad5", 76},     {"Numpad6", 77},
    {"Numpad1", 79},     {"Numpad2", 80},      {"Numpad3", 81},     {"Numpad0", 82},
    {"NumpadDecimal", 83},
};

// Keys that the BIOS reported as a zero character and a scan code, with the
// codes it gave alone and with Shift, Ctrl and Alt held (0: same as alone).
struct ExtendedEntry {
  std::string_view code;
  int plain, shifted, control, alt;
};
constexpr ExtendedEntry kExtendedTable[] = {
    {"ArrowUp", 72, 0, 141, 152},   {"ArrowDown", 80, 0, 145, 160},
    {"ArrowLeft", 75, 0, 115, 155}, {"ArrowRight", 77, 0, 116, 157},
    {"Home", 71, 0, 119, 151},      {"End", 79, 0, 117, 159},
    {"PageUp", 73, 0, 132, 153},    {"PageDown", 81, 0, 118, 161},
    {"Insert", 82, 0, 146, 162},    {"Delete", 83, 0, 147, 163},
    {"F1", 59, 84, 94, 104},        {"F2", 60, 85, 95, 105},
    {"F3", 61, 86, 96, 106},        {"F4", 62, 87, 97, 107},
    {"F5", 63, 88, 98, 108},        {"F6", 64, 89, 99, 109},
    {"F7", 65, 90, 100, 110},       {"F8", 66, 91, 101, 111},
    {"F9", 67, 92, 102, 112},       {"F10", 68, 93, 103, 113},
    {"F11", 133, 135, 137, 139},    {"F12", 134, 136, 138, 140},
};

// The keypad with Num Lock off is the cursor block of the old keyboard.
struct KeypadEntry {
  std::string_view keypad, cursor;
};
constexpr KeypadEntry kKeypadTable[] = {
    {"Numpad8", "ArrowUp"},   {"Numpad2", "ArrowDown"}, {"Numpad4", "ArrowLeft"},
    {"Numpad6", "ArrowRight"}, {"Numpad7", "Home"},     {"Numpad1", "End"},
    {"Numpad9", "PageUp"},    {"Numpad3", "PageDown"},  {"Numpad0", "Insert"},
    {"NumpadDecimal", "Delete"},
};

const ExtendedEntry* find_extended(std::string_view code) {
  for (const auto& entry : kExtendedTable) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

int scan_code(std::string_view code) {
  for (const auto& entry : kScanTable) {
    if (entry.code == code) return entry.bios;
  }
  return 0;
}

// The one character a DOM key value stands for, as a code page 437 code;
// -1 for names ("Shift", "Dead") and characters the code page lacks.
int single_character(std::string_view key) {
  if (key.empty() || key.size() > 4) return -1;
  const auto lead = static_cast<unsigned char>(key[0]);
  const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || static_cast<std::size_t>(length) != key.size()) return -1;
  char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) code_point = code_point << 6 | (key[k] & 0x3F);
  const int character = unicode_to_cp437(code_point);
  return character >= 0x20 && character != 0x7F ? character : -1;
}

}  // namespace

KeyDecision decide_dom_key(std::string_view code, std::string_view key, unsigned modifiers) {
  const bool shift = modifiers & kShift;
  const bool control = modifiers & kControl;
  const bool alt = modifiers & kAlt;

  KeyDecision decision;
  if (code == "PrintScreen" || (control && code == "F5")) {
    decision.action = HostAction::screenshot;
  } else if (control && code == "F11") {
    decision.action = HostAction::pace_slower;
  } else if (control && code == "F12") {
    decision.action = HostAction::pace_faster;
  }
  if (decision.action != HostAction::none) return decision;

  auto yield = [&decision](int character, int scan) {
    decision.has_key = true;
    decision.key = DosKey{character, scan};
    return decision;
  };

  if (!(modifiers & kNumLock)) {
    for (const auto& entry : kKeypadTable) {
      if (entry.keypad == code) {
        code = entry.cursor;
        break;
      }
    }
  }
  if (const auto* extended = find_extended(code)) {
    int value = extended->plain;
    if (alt && extended->alt) {
      value = extended->alt;
    } else if (control && extended->control) {
      value = extended->control;
    } else if (shift && extended->shifted) {
      value = extended->shifted;
    }
    return yield(0, value);
  }

  const int scan = scan_code(code);
  if (code == "Enter" || code == "NumpadEnter") return yield(control ? 10 : 13, 28);
  if (code == "Escape") return yield(27, 1);
  if (code == "Backspace") return yield(control ? 127 : 8, 14);
  if (code == "Tab") return shift ? yield(0, 15) : yield(9, 15);
  const int character = single_character(key);
  if (alt && !control) {
    // Alt with a letter or digit gave no character, only the key's code.
    if (code.substr(0, 3) == "Key") return yield(0, scan);
    // The digits' Alt codes are numbered apart, 1 to 0 as 120 to 129.
    if (code.substr(0, 5) == "Digit" && code.size() == 6) {
      const int digit = code[5] - '0';
      return yield(0, digit == 0 ? 129 : 119 + digit);
    }
    return decision;
  }
  if (control) {
    // Ctrl with a letter gives the control characters 1-26, the letter
    // taken from the layout.
    if (character >= 'a' && character <= 'z') return yield(character - 'a' + 1, scan);
    if (character >= 'A' && character <= 'Z') return yield(character - 'A' + 1, scan);
    return decision;
  }
  if (character >= 0) return yield(character, scan);
  return decision;
}

}  // namespace pc::browser
