/*
 * Checks the translation between PC keys, the character and scan code pairs a DOS program reads,
 * and the names used for keys elsewhere. bios_key is tested against a table of worked values, and
 * key_for_character is then tested through bios_key, by typing each printable character and
 * reading it back. typed_by_layout decides whether a key press is left to the keyboard layout or
 * handled as a key. The last two tests cover the lookups by script name and by DOM code, which
 * differ in how strict they are about case.
 */
#include "dos_keyboard.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace pc::hostlib {
namespace {

// One key press and what it must leave in the buffer. An empty expected means that nothing is put
// there, which is not the same as a character of 0: Ctrl+2 does give an entry, with character 0
// and scan code 3.
struct BiosCase {
  const char* what;
  PcKey key;
  KeyModifiers modifiers;
  std::optional<DosKey> expected;
};

// Designated initialisers must follow the order in which KeyModifiers declares its flags, here and
// in the table rows, which is why shift comes before ctrl and num_lock before caps_lock.
constexpr KeyModifiers kNone{};
constexpr KeyModifiers kShift{.shift = true};
constexpr KeyModifiers kCtrl{.ctrl = true};
constexpr KeyModifiers kAlt{.alt = true};

// Worked values from the BIOS's buffer, the corners of the table: Alt on
// letters and the top row, the few control characters Ctrl gives, and
// the combinations the BIOS passed over.
const BiosCase kBiosCases[] = {
    {"a", PcKey::KeyA, kNone, DosKey{'a', 30}},
    {"Shift+M", PcKey::KeyM, kShift, DosKey{'M', 50}},
    {"Ctrl+Z", PcKey::KeyZ, kCtrl, DosKey{26, 44}},
    {"Ctrl+Shift+C", PcKey::KeyC, {.shift = true, .ctrl = true}, DosKey{3, 46}},
    {"Alt+X", PcKey::KeyX, kAlt, DosKey{0, 45}},
    {"Alt+Shift+Q", PcKey::KeyQ, {.shift = true, .alt = true}, DosKey{0, 16}},
    {"Alt+1", PcKey::Digit1, kAlt, DosKey{0, 120}},
    {"Alt+9", PcKey::Digit9, kAlt, DosKey{0, 128}},
    {"Alt+0", PcKey::Digit0, kAlt, DosKey{0, 129}},
    {"Alt+=", PcKey::Equal, kAlt, DosKey{0, 131}},
    {"Shift+2", PcKey::Digit2, kShift, DosKey{'@', 3}},
    {"Ctrl+2 is NUL", PcKey::Digit2, kCtrl, DosKey{0, 3}},
    {"Ctrl+6", PcKey::Digit6, kCtrl, DosKey{30, 7}},
    {"Ctrl+-", PcKey::Minus, kCtrl, DosKey{31, 12}},
    {"Ctrl+[", PcKey::BracketLeft, kCtrl, DosKey{27, 26}},
    {"Ctrl+1 gives nothing", PcKey::Digit1, kCtrl, std::nullopt},
    {"Ctrl+; gives nothing", PcKey::Semicolon, kCtrl, std::nullopt},
    {"Alt+;", PcKey::Semicolon, kAlt, DosKey{0, 39}},
    {"Enter", PcKey::Enter, kNone, DosKey{13, 28}},
    {"Ctrl+Enter", PcKey::Enter, kCtrl, DosKey{10, 28}},
    {"Esc", PcKey::Escape, kNone, DosKey{27, 1}},
    {"Backspace", PcKey::Backspace, kNone, DosKey{8, 14}},
    {"Ctrl+Backspace", PcKey::Backspace, kCtrl, DosKey{127, 14}},
    {"Tab", PcKey::Tab, kNone, DosKey{9, 15}},
    {"Shift+Tab", PcKey::Tab, kShift, DosKey{0, 15}},
    {"Ctrl+Tab", PcKey::Tab, kCtrl, DosKey{0, 148}},
    {"Alt+Space", PcKey::Space, kAlt, DosKey{' ', 57}},
    {"Up", PcKey::ArrowUp, kNone, DosKey{0, 72}},
    {"Shift+Down", PcKey::ArrowDown, kShift, DosKey{0, 80}},
    {"Ctrl+Left", PcKey::ArrowLeft, kCtrl, DosKey{0, 115}},
    {"Alt+Right", PcKey::ArrowRight, kAlt, DosKey{0, 157}},
    {"Ctrl+PgUp", PcKey::PageUp, kCtrl, DosKey{0, 132}},
    {"Ctrl+Alt+Del is Alt+Del", PcKey::Delete, {.ctrl = true, .alt = true}, DosKey{0, 163}},
    {"F1", PcKey::F1, kNone, DosKey{0, 59}},
    {"Shift+F1", PcKey::F1, kShift, DosKey{0, 84}},
    {"Ctrl+F10", PcKey::F10, kCtrl, DosKey{0, 103}},
    {"F11", PcKey::F11, kNone, DosKey{0, 133}},
    {"Alt+F12", PcKey::F12, kAlt, DosKey{0, 140}},
    {"keypad 8", PcKey::Numpad8, kNone, DosKey{0, 72}},
    {"keypad 8 with Num Lock", PcKey::Numpad8, {.num_lock = true}, DosKey{'8', 72}},
    {"keypad 8 shifted", PcKey::Numpad8, kShift, DosKey{'8', 72}},
    {"keypad 8 shifted with Num Lock", PcKey::Numpad8, {.shift = true, .num_lock = true}, DosKey{0, 72}},
    {"keypad 5 alone gives nothing", PcKey::Numpad5, kNone, std::nullopt},
    {"Ctrl+keypad 5", PcKey::Numpad5, kCtrl, DosKey{0, 143}},
    {"Alt+keypad 1 composes", PcKey::Numpad1, {.alt = true, .num_lock = true}, std::nullopt},
    {"keypad .", PcKey::NumpadDecimal, kNone, DosKey{0, 83}},
    {"keypad Enter", PcKey::NumpadEnter, kNone, DosKey{13, 28}},
    {"keypad /", PcKey::NumpadDivide, kNone, DosKey{'/', 53}},
    {"Ctrl+keypad *", PcKey::NumpadMultiply, kCtrl, DosKey{0, 150}},
    {"caps lock a", PcKey::KeyA, {.caps_lock = true}, DosKey{'A', 30}},
    {"caps lock Shift+a", PcKey::KeyA, {.shift = true, .caps_lock = true}, DosKey{'a', 30}},
    {"caps lock leaves digits", PcKey::Digit1, {.caps_lock = true}, DosKey{'1', 2}},
    {"Num Lock leaves letters", PcKey::KeyA, {.num_lock = true}, DosKey{'a', 30}},
};

TEST(BiosKey, GivesWhatTheBiosPutInItsBuffer) {
  for (const BiosCase& c : kBiosCases) {
    SCOPED_TRACE(c.what);
    const std::optional<DosKey> got = bios_key(c.key, c.modifiers);
    // Whether there is an entry at all is settled first, and a mismatch ends the test. After this
    // line got and expected are both set or both empty, so testing got alone is enough before
    // reading either.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_EQ(got->character, c.expected->character);
      EXPECT_EQ(got->scan_code, c.expected->scan_code);
    }
  }
}

TEST(KeyForCharacter, TypesEveryPrintableCharacterOnTheUsLayout) {
  for (int character = 0x20; character <= 0x7E; ++character) {
    SCOPED_TRACE(character);
    const std::optional<TypedKey> typed = key_for_character(character);
    ASSERT_TRUE(typed);
    // Shift is the only modifier a typed character may need. For '+' the pair is the Equal key
    // with shift set, and bios_key must turn that back into '+'.
    const std::optional<DosKey> key = bios_key(typed->key, {.shift = typed->shift});
    ASSERT_TRUE(key);
    EXPECT_EQ(key->character, character);
    // With at most Shift held, a printable character keeps the scan code of its own key. That does
    // not hold for other modifiers: Alt+1 gives 120 where the plain key gives 2.
    EXPECT_EQ(key->scan_code, scan_code(typed->key));
  }
  // The main block's keys, not the keypad's.
  EXPECT_EQ(key_for_character('8')->key, PcKey::Digit8);
  EXPECT_EQ(key_for_character('+')->key, PcKey::Equal);
  EXPECT_TRUE(key_for_character('+')->shift);
  EXPECT_EQ(key_for_character('\\')->key, PcKey::Backslash);
  // Characters without a key give an empty result instead of a near match, so a caller has to test
  // the result before using it.
  EXPECT_FALSE(key_for_character(13));    // Enter is a key name, not a character
  EXPECT_FALSE(key_for_character(0x82));  // e acute: no key on the US layout
  EXPECT_FALSE(key_for_character(0x7F));
}

TEST(TypedByLayout, LeavesPrintableCharactersToTheLayoutAndTheRestToTheKey) {
  EXPECT_TRUE(typed_by_layout(PcKey::KeyA, kNone));
  EXPECT_TRUE(typed_by_layout(PcKey::Digit1, kShift));
  EXPECT_TRUE(typed_by_layout(PcKey::Space, kNone));
  // The same key falls on either side depending on Num Lock: with it the key types the digit 8,
  // without it the key moves the cursor and has no character for a layout to supply.
  EXPECT_TRUE(typed_by_layout(PcKey::Numpad8, {.num_lock = true}));
  EXPECT_FALSE(typed_by_layout(PcKey::Numpad8, kNone));  // the cursor key
  EXPECT_FALSE(typed_by_layout(PcKey::KeyA, kCtrl));
  EXPECT_FALSE(typed_by_layout(PcKey::KeyX, kAlt));
  // The buffer entry for Alt+Space does hold a space, yet the press still counts as a key, because
  // Alt takes it away from the layout.
  EXPECT_FALSE(typed_by_layout(PcKey::Space, kAlt));
  // Enter and Tab give characters 13 and 9, which are control characters and not printable ones.
  EXPECT_FALSE(typed_by_layout(PcKey::Enter, kNone));
  EXPECT_FALSE(typed_by_layout(PcKey::Tab, kNone));
  EXPECT_FALSE(typed_by_layout(PcKey::Numpad5, kNone));
}

TEST(KeyFromName, KnowsTheScriptNamesInAnyCase) {
  EXPECT_EQ(key_from_name("Enter"), PcKey::Enter);
  EXPECT_EQ(key_from_name("ESC"), PcKey::Escape);
  EXPECT_EQ(key_from_name("pgdn"), PcKey::PageDown);
  EXPECT_EQ(key_from_name("Ins"), PcKey::Insert);
  EXPECT_EQ(key_from_name("f12"), PcKey::F12);
  EXPECT_EQ(key_from_name("Up"), PcKey::ArrowUp);
  // Only the short form is known here, although DOM codes spell this key "Escape". A single letter
  // is not a name either; key_for_character handles characters.
  EXPECT_FALSE(key_from_name("Escape"));
  EXPECT_FALSE(key_from_name("F13"));
  EXPECT_FALSE(key_from_name("a"));
}

TEST(DomCode, NamesEveryKeyOnceAndMapsBack) {
  std::set<std::string> seen;
  // The cast below relies on the PcKey values running from 0 to kPcKeyCount - 1 without gaps.
  for (int index = 0; index < kPcKeyCount; ++index) {
    const auto key = static_cast<PcKey>(index);
    const std::string code(dom_code(key));
    // insert reports false in second when the code is already in the set, so two keys sharing one
    // name fail here, even before the way back is tried.
    EXPECT_TRUE(seen.insert(code).second) << code;
    EXPECT_EQ(key_from_dom_code(code), key) << code;
  }
  EXPECT_EQ(dom_code(PcKey::KeyQ), "KeyQ");
  EXPECT_EQ(dom_code(PcKey::Digit0), "Digit0");
  EXPECT_EQ(dom_code(PcKey::ArrowLeft), "ArrowLeft");
  EXPECT_EQ(dom_code(PcKey::NumpadEnter), "NumpadEnter");
  // A genuine DOM code, but for a key that has no PcKey, so the lookup must come back empty.
  EXPECT_FALSE(key_from_dom_code("MetaLeft"));
  EXPECT_FALSE(key_from_dom_code("keya"));  // the browser's names are exact
}

}  // namespace
}  // namespace pc::hostlib
