/*
 * Models which character and scan code a PC's BIOS gave for a key. One constant table, kKeys,
 * holds a row a key; bios_key reads it from key to code, key_for_character searches it the other
 * way, and typed_key joins the two to type a character. The order of the rows matters twice:
 * row_of indexes by the key's number, and key_for_character stops at the first cursor key. Names
 * for keys come in two sorts, the DOM's in kKeys and shorter ones in kNames. No function keeps any
 * state between calls.
 */
#include "dos_keyboard.h"

#include <cctype>

namespace pc::hostlib {
namespace {

// What a key gives with one combination of modifiers: nothing, a
// character (with the key's scan code), or an extended key (character 0
// and a scan code, the key's own unless another is given).
struct Code {
  // none means that the combination delivers no key at all, which bios_key returns as an empty
  // result, not as character 0.
  enum class Kind : std::uint8_t { none, character, extended };
  Kind kind;
  // A byte is enough, as the largest code in the table is 166; the helpers below would cut off
  // anything above 255.
  std::uint8_t value;  // the character, or the extended scan code (0: the key's own)
};
constexpr Code no() { return {Code::Kind::none, 0}; }
// ch(1) is the control character of Ctrl+A, while the digit is ch('1').
constexpr Code ch(int character) { return {Code::Kind::character, static_cast<std::uint8_t>(character)}; }
// Alt+A, with ext(), is character 0 and the key's own scan code 30; Alt+1, with ext(120), is
// character 0 and 120.
constexpr Code ext(int scan = 0) { return {Code::Kind::extended, static_cast<std::uint8_t>(scan)}; }

// The lock that swaps a key's unshifted and shifted codes.
enum class Lock : std::uint8_t { none, caps, num };

struct KeyRow {
  PcKey key;
  const char* dom_code;
  std::uint8_t scan;
  // There is no column for two modifiers together; bios_key settles which one counts.
  Code plain, shifted, ctrl, alt;
  // Swaps plain and shifted alone: the Ctrl and Alt codes do not depend on a lock.
  Lock lock;
};

// The keyboard as the technical reference tabulated it: each key's scan
// code and what it gives alone, with Shift, with Ctrl and with Alt. One
// row a key, in the order of PcKey. The keypad's keys are the cursor keys
// unshifted and the digits shifted, and Num Lock swaps the two; Alt with
// them composed a character code from the digits typed, which gives nothing
// on its own.
constexpr KeyRow kKeys[] = {
    {PcKey::KeyA, "KeyA", 30, ch('a'), ch('A'), ch(1), ext(), Lock::caps},
    {PcKey::KeyB, "KeyB", 48, ch('b'), ch('B'), ch(2), ext(), Lock::caps},
    {PcKey::KeyC, "KeyC", 46, ch('c'), ch('C'), ch(3), ext(), Lock::caps},
    {PcKey::KeyD, "KeyD", 32, ch('d'), ch('D'), ch(4), ext(), Lock::caps},
    {PcKey::KeyE, "KeyE", 18, ch('e'), ch('E'), ch(5), ext(), Lock::caps},
    {PcKey::KeyF, "KeyF", 33, ch('f'), ch('F'), ch(6), ext(), Lock::caps},
    {PcKey::KeyG, "KeyG", 34, ch('g'), ch('G'), ch(7), ext(), Lock::caps},
    {PcKey::KeyH, "KeyH", 35, ch('h'), ch('H'), ch(8), ext(), Lock::caps},
    {PcKey::KeyI, "KeyI", 23, ch('i'), ch('I'), ch(9), ext(), Lock::caps},
    {PcKey::KeyJ, "KeyJ", 36, ch('j'), ch('J'), ch(10), ext(), Lock::caps},
    {PcKey::KeyK, "KeyK", 37, ch('k'), ch('K'), ch(11), ext(), Lock::caps},
    {PcKey::KeyL, "KeyL", 38, ch('l'), ch('L'), ch(12), ext(), Lock::caps},
    {PcKey::KeyM, "KeyM", 50, ch('m'), ch('M'), ch(13), ext(), Lock::caps},
    {PcKey::KeyN, "KeyN", 49, ch('n'), ch('N'), ch(14), ext(), Lock::caps},
    {PcKey::KeyO, "KeyO", 24, ch('o'), ch('O'), ch(15), ext(), Lock::caps},
    {PcKey::KeyP, "KeyP", 25, ch('p'), ch('P'), ch(16), ext(), Lock::caps},
    {PcKey::KeyQ, "KeyQ", 16, ch('q'), ch('Q'), ch(17), ext(), Lock::caps},
    {PcKey::KeyR, "KeyR", 19, ch('r'), ch('R'), ch(18), ext(), Lock::caps},
    {PcKey::KeyS, "KeyS", 31, ch('s'), ch('S'), ch(19), ext(), Lock::caps},
    {PcKey::KeyT, "KeyT", 20, ch('t'), ch('T'), ch(20), ext(), Lock::caps},
    {PcKey::KeyU, "KeyU", 22, ch('u'), ch('U'), ch(21), ext(), Lock::caps},
    {PcKey::KeyV, "KeyV", 47, ch('v'), ch('V'), ch(22), ext(), Lock::caps},
    {PcKey::KeyW, "KeyW", 17, ch('w'), ch('W'), ch(23), ext(), Lock::caps},
    {PcKey::KeyX, "KeyX", 45, ch('x'), ch('X'), ch(24), ext(), Lock::caps},
    {PcKey::KeyY, "KeyY", 21, ch('y'), ch('Y'), ch(25), ext(), Lock::caps},
    {PcKey::KeyZ, "KeyZ", 44, ch('z'), ch('Z'), ch(26), ext(), Lock::caps},
    // Alt with the top row gives codes of its own, 120 on; Ctrl gives
    // only the few control characters that have a key.
    {PcKey::Digit1, "Digit1", 2, ch('1'), ch('!'), no(), ext(120), Lock::none},
    {PcKey::Digit2, "Digit2", 3, ch('2'), ch('@'), ext(), ext(121), Lock::none},  // Ctrl+2: NUL
    {PcKey::Digit3, "Digit3", 4, ch('3'), ch('#'), no(), ext(122), Lock::none},
    {PcKey::Digit4, "Digit4", 5, ch('4'), ch('$'), no(), ext(123), Lock::none},
    {PcKey::Digit5, "Digit5", 6, ch('5'), ch('%'), no(), ext(124), Lock::none},
    {PcKey::Digit6, "Digit6", 7, ch('6'), ch('^'), ch(30), ext(125), Lock::none},
    {PcKey::Digit7, "Digit7", 8, ch('7'), ch('&'), no(), ext(126), Lock::none},
    {PcKey::Digit8, "Digit8", 9, ch('8'), ch('*'), no(), ext(127), Lock::none},
    {PcKey::Digit9, "Digit9", 10, ch('9'), ch('('), no(), ext(128), Lock::none},
    {PcKey::Digit0, "Digit0", 11, ch('0'), ch(')'), no(), ext(129), Lock::none},
    {PcKey::Minus, "Minus", 12, ch('-'), ch('_'), ch(31), ext(130), Lock::none},
    {PcKey::Equal, "Equal", 13, ch('='), ch('+'), no(), ext(131), Lock::none},
    {PcKey::BracketLeft, "BracketLeft", 26, ch('['), ch('{'), ch(27), ext(), Lock::none},
    {PcKey::BracketRight, "BracketRight", 27, ch(']'), ch('}'), ch(29), ext(), Lock::none},
    {PcKey::Backslash, "Backslash", 43, ch('\\'), ch('|'), ch(28), ext(), Lock::none},
    {PcKey::Semicolon, "Semicolon", 39, ch(';'), ch(':'), no(), ext(), Lock::none},
    {PcKey::Quote, "Quote", 40, ch('\''), ch('"'), no(), ext(), Lock::none},
    {PcKey::Backquote, "Backquote", 41, ch('`'), ch('~'), no(), ext(), Lock::none},
    {PcKey::Comma, "Comma", 51, ch(','), ch('<'), no(), ext(), Lock::none},
    {PcKey::Period, "Period", 52, ch('.'), ch('>'), no(), ext(), Lock::none},
    {PcKey::Slash, "Slash", 53, ch('/'), ch('?'), no(), ext(), Lock::none},
    {PcKey::IntlBackslash, "IntlBackslash", 86, ch('\\'), ch('|'), no(), no(), Lock::none},
    {PcKey::Enter, "Enter", 28, ch(13), ch(13), ch(10), ext(), Lock::none},
    {PcKey::Escape, "Escape", 1, ch(27), ch(27), ch(27), ext(), Lock::none},
    {PcKey::Backspace, "Backspace", 14, ch(8), ch(8), ch(127), ext(), Lock::none},
    {PcKey::Tab, "Tab", 15, ch(9), ext(), ext(148), ext(165), Lock::none},
    {PcKey::Space, "Space", 57, ch(' '), ch(' '), ch(' '), ch(' '), Lock::none},
    {PcKey::ArrowUp, "ArrowUp", 72, ext(), ext(), ext(141), ext(152), Lock::none},
    {PcKey::ArrowDown, "ArrowDown", 80, ext(), ext(), ext(145), ext(160), Lock::none},
    {PcKey::ArrowLeft, "ArrowLeft", 75, ext(), ext(), ext(115), ext(155), Lock::none},
    {PcKey::ArrowRight, "ArrowRight", 77, ext(), ext(), ext(116), ext(157), Lock::none},
    {PcKey::Home, "Home", 71, ext(), ext(), ext(119), ext(151), Lock::none},
    {PcKey::End, "End", 79, ext(), ext(), ext(117), ext(159), Lock::none},
    {PcKey::PageUp, "PageUp", 73, ext(), ext(), ext(132), ext(153), Lock::none},
    {PcKey::PageDown, "PageDown", 81, ext(), ext(), ext(118), ext(161), Lock::none},
    {PcKey::Insert, "Insert", 82, ext(), ext(), ext(146), ext(162), Lock::none},
    {PcKey::Delete, "Delete", 83, ext(), ext(), ext(147), ext(163), Lock::none},
    {PcKey::Numpad0, "Numpad0", 82, ext(), ch('0'), ext(146), no(), Lock::num},
    {PcKey::Numpad1, "Numpad1", 79, ext(), ch('1'), ext(117), no(), Lock::num},
    {PcKey::Numpad2, "Numpad2", 80, ext(), ch('2'), ext(145), no(), Lock::num},
    {PcKey::Numpad3, "Numpad3", 81, ext(), ch('3'), ext(118), no(), Lock::num},
    {PcKey::Numpad4, "Numpad4", 75, ext(), ch('4'), ext(115), no(), Lock::num},
    {PcKey::Numpad5, "Numpad5", 76, no(), ch('5'), ext(143), no(), Lock::num},
    {PcKey::Numpad6, "Numpad6", 77, ext(), ch('6'), ext(116), no(), Lock::num},
    {PcKey::Numpad7, "Numpad7", 71, ext(), ch('7'), ext(119), no(), Lock::num},
    {PcKey::Numpad8, "Numpad8", 72, ext(), ch('8'), ext(141), no(), Lock::num},
    {PcKey::Numpad9, "Numpad9", 73, ext(), ch('9'), ext(132), no(), Lock::num},
    {PcKey::NumpadDecimal, "NumpadDecimal", 83, ext(), ch('.'), ext(147), no(), Lock::num},
    {PcKey::NumpadEnter, "NumpadEnter", 28, ch(13), ch(13), ch(10), ext(166), Lock::none},
    {PcKey::NumpadAdd, "NumpadAdd", 78, ch('+'), ch('+'), ext(144), ext(), Lock::none},
    {PcKey::NumpadSubtract, "NumpadSubtract", 74, ch('-'), ch('-'), ext(142), ext(), Lock::none},
    {PcKey::NumpadMultiply, "NumpadMultiply", 55, ch('*'), ch('*'), ext(150), ext(), Lock::none},
    {PcKey::NumpadDivide, "NumpadDivide", 53, ch('/'), ch('/'), ext(149), ext(164), Lock::none},
    {PcKey::F1, "F1", 59, ext(), ext(84), ext(94), ext(104), Lock::none},
    {PcKey::F2, "F2", 60, ext(), ext(85), ext(95), ext(105), Lock::none},
    {PcKey::F3, "F3", 61, ext(), ext(86), ext(96), ext(106), Lock::none},
    {PcKey::F4, "F4", 62, ext(), ext(87), ext(97), ext(107), Lock::none},
    {PcKey::F5, "F5", 63, ext(), ext(88), ext(98), ext(108), Lock::none},
    {PcKey::F6, "F6", 64, ext(), ext(89), ext(99), ext(109), Lock::none},
    {PcKey::F7, "F7", 65, ext(), ext(90), ext(100), ext(110), Lock::none},
    {PcKey::F8, "F8", 66, ext(), ext(91), ext(101), ext(111), Lock::none},
    {PcKey::F9, "F9", 67, ext(), ext(92), ext(102), ext(112), Lock::none},
    {PcKey::F10, "F10", 68, ext(), ext(93), ext(103), ext(113), Lock::none},
    {PcKey::F11, "F11", 133, ext(), ext(135), ext(137), ext(139), Lock::none},
    {PcKey::F12, "F12", 134, ext(), ext(136), ext(138), ext(140), Lock::none},
};

// Runs while compiling. Each row's key must equal its position, so a swapped, missing or doubled
// row stops the build instead of giving keys each other's codes.
constexpr bool rows_in_key_order() {
  int index = 0;
  for (const KeyRow& row : kKeys) {
    if (static_cast<int>(row.key) != index++) return false;
  }
  // index is now the number of rows; without this test a table that lacks its last keys would
  // pass.
  return index == kPcKeyCount;
}
static_assert(rows_in_key_order(), "one row a key, in the order of PcKey");

// Indexes without a search or a range check, so key must be one of the keys in the table.
const KeyRow& row_of(PcKey key) { return kKeys[static_cast<int>(key)]; }

struct NamedKey {
  const char* name;
  PcKey key;
};
// Letters, digits, punctuation and the keypad are absent, so key_from_name finds nothing for them.
constexpr NamedKey kNames[] = {
    {"Enter", PcKey::Enter},     {"Esc", PcKey::Escape},      {"Space", PcKey::Space},
    {"Backspace", PcKey::Backspace}, {"Tab", PcKey::Tab},     {"Up", PcKey::ArrowUp},
    {"Down", PcKey::ArrowDown},  {"Left", PcKey::ArrowLeft},  {"Right", PcKey::ArrowRight},
    {"Home", PcKey::Home},       {"End", PcKey::End},         {"PgUp", PcKey::PageUp},
    {"PgDn", PcKey::PageDown},   {"Ins", PcKey::Insert},      {"Del", PcKey::Delete},
    {"F1", PcKey::F1},           {"F2", PcKey::F2},           {"F3", PcKey::F3},
    {"F4", PcKey::F4},           {"F5", PcKey::F5},           {"F6", PcKey::F6},
    {"F7", PcKey::F7},           {"F8", PcKey::F8},           {"F9", PcKey::F9},
    {"F10", PcKey::F10},         {"F11", PcKey::F11},         {"F12", PcKey::F12},
};

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  // Has to come first, as the loop reads b up to the length of a.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

// Picks one column of the key's row and turns it into a character and a scan code. Shift+1 gives
// '!' with scan code 2, Alt+1 gives character 0 with 120, and Ctrl+1 gives nothing, since its
// column is no().
std::optional<DosKey> bios_key(PcKey key, KeyModifiers modifiers) {
  const KeyRow& row = row_of(key);
  Code code = row.plain;
  // Alt wins over Ctrl, and both win over Shift and the locks: Ctrl+Alt+F1 gives 104, the Alt
  // code.
  if (modifiers.alt) {
    code = row.alt;
  } else if (modifiers.ctrl) {
    code = row.ctrl;
  } else {
    bool shifted = modifiers.shift;
    // A lock inverts Shift rather than adding to it: KeyA with Caps Lock gives 'A', and with Shift
    // as well 'a' again. The keypad's 7 gives '7' with Num Lock, and the cursor code 71 with Num
    // Lock and Shift.
    if ((row.lock == Lock::caps && modifiers.caps_lock) || (row.lock == Lock::num && modifiers.num_lock))
      shifted = !shifted;
    code = shifted ? row.shifted : row.plain;
  }
  switch (code.kind) {
    case Code::Kind::none:
      return std::nullopt;
    case Code::Kind::character:
      return DosKey{code.value, row.scan};
    case Code::Kind::extended:
      // F1 alone has value 0 and gives its own 59; with Shift it gives the 84 from the table.
      return DosKey{0, code.value != 0 ? code.value : row.scan};
  }
  return std::nullopt;
}

// The physical key's code whatever the modifiers: F11 gives 133 here even when bios_key gives 135
// for it with Shift.
int scan_code(PcKey key) { return row_of(key).scan; }

// Tells whether the character should come from the user's layout instead of this table. True where
// the table gives a printable character: KeyQ, Space, or the keypad's 7 with Num Lock, but not
// Enter (13) or the keypad's 7 without Num Lock (character 0).
bool typed_by_layout(PcKey key, KeyModifiers modifiers) {
  // Ctrl and Alt codes are the table's business, so Alt+Space is false although its code is a
  // space.
  if (modifiers.ctrl || modifiers.alt) return false;
  const std::optional<DosKey> typed = bios_key(key, modifiers);
  return typed && typed->character >= 0x20 && typed->character != 0x7F;
}

// Finds the key and the Shift state that type a printable ASCII character: 'a' is KeyA without
// Shift, '%' is Digit5 with it.
std::optional<TypedKey> key_for_character(int character) {
  if (character < 0x20 || character > 0x7E) return std::nullopt;
  // The main block only: the keypad's characters are on it as well.
  for (const KeyRow& row : kKeys) {
    // Relies on ArrowUp being the first row after the main block. The first match wins, so a
    // backslash is found on Backslash, ahead of IntlBackslash.
    if (row.key == PcKey::ArrowUp) break;
    // plain is tried before shifted, so Space, which has the same code in both, is reported
    // without Shift.
    if (row.plain.kind == Code::Kind::character && row.plain.value == character) return TypedKey{row.key, false};
    if (row.shifted.kind == Code::Kind::character && row.shifted.value == character) return TypedKey{row.key, true};
  }
  return std::nullopt;
}

// The stroke that types character, with the caller's modifiers on top: 'c' with Ctrl becomes
// character 3 with scan code 46. Empty when the combination delivers nothing, such as '1' with
// Ctrl.
std::optional<DosKey> typed_key(int character, KeyModifiers modifiers) {
  const std::optional<TypedKey> typed = key_for_character(character);
  // Codes below 0x20 or above 0x7E go through as they are, with scan code 0 and the modifiers
  // ignored; the upper half of code page 437 takes this way.
  if (!typed) return DosKey{character, 0};
  // Shift is added but never taken away: 'A' needs it even when the caller passed none.
  modifiers.shift = modifiers.shift || typed->shift;
  return bios_key(typed->key, modifiers);
}

// Case is ignored, so "pgup" finds PageUp.
std::optional<PcKey> key_from_name(std::string_view name) {
  for (const NamedKey& named : kNames) {
    if (equal_ignoring_case(name, named.name)) return named.key;
  }
  return std::nullopt;
}

// The view is of a string literal in the table, so it stays valid for the whole run.
std::string_view dom_code(PcKey key) { return row_of(key).dom_code; }

// Case matters here, unlike in key_from_name. A key without a row gives nothing, PrintScreen among
// them, which is why decide_dom_key compares that name itself.
std::optional<PcKey> key_from_dom_code(std::string_view code) {
  for (const KeyRow& row : kKeys) {
    if (code == row.dom_code) return row.key;
  }
  return std::nullopt;
}

}  // namespace pc::hostlib
