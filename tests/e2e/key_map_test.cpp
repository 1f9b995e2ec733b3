/*
 * Checks how SDL key presses and typed text become the key values the programs read, by running
 * tables of cases through decide_key, text_to_dos and pc_key. decide_key answers a press with a
 * key for the program, an action for the host or neither; printable characters are left to
 * text_to_dos, and pc_key maps a bare key position. The tests share no changing state, so their
 * order does not matter.
 */
#include "key_map.h"

#include <gtest/gtest.h>

namespace pc::sdl {
namespace {

// The first fields after the label go into decide_key, the last two are the key it must give.
// Position and layout are separate inputs because they decide different halves of the answer:
// SDLK_a at the Q position with Ctrl gives character 1, from the letter, but scan code 16, from
// the position.
struct KeyCase {
  const char* what;
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  // Left and right modifiers are separate bits, so the rows use both sides. Num Lock decides
  // between cursor key and digit on the keypad, yet leaves keypad Enter at 13.
  std::uint16_t modifiers;
  // 0 is a real answer: a key without a character, told apart by its scan code, as Up with 0 and
  // 72.
  int character;  // -1: no key for the program
  // Modifiers can change it: F1 gives 59 alone, 84 with Shift, 94 with Ctrl and 104 with Alt. Rows
  // with character -1 hold a 0 that is not compared.
  int scan_code;
};

// Every key the programs' tables name, and the keys around them that must
// not be mistaken for them.
const KeyCase kKeyCases[] = {
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, 13, 28},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, 13, 28},
    {"Ctrl+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL, 10, 28},
    {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 27, 1},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, 8, 14},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, 9, 15},
    {"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, 0, 15},
    {"Ctrl+A", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, 1, 30},
    {"Ctrl+Shift+Z", SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL | KMOD_LSHIFT, 26, 44},
    {"Ctrl+C with caps lock", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL | KMOD_CAPS, 3, 46},
    // The letter comes from the layout: on a French keyboard the A key
    // sits where US has Q.
    {"Ctrl+A on AZERTY", SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL, 1, 16},
    {"Ctrl+M on AZERTY, where US has ;", SDL_SCANCODE_SEMICOLON, SDLK_m, KMOD_LCTRL, 13, 39},
    {"Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, 0, 72},
    {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, 0, 75},
    {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, 0, 77},
    {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, 0, 80},
    {"Shift+Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_LSHIFT, 0, 80},
    {"Home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, 0, 71},
    {"End", SDL_SCANCODE_END, SDLK_END, KMOD_NONE, 0, 79},
    {"PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, 0, 73},
    {"PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, 0, 81},
    {"Ins", SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, 0, 82},
    {"Del", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, 0, 83},
    {"Ctrl+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL, 0, 115},
    {"Ctrl+PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_RCTRL, 0, 132},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, 0, 59},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, 0, 68},
    {"Shift+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT, 0, 84},
    {"Ctrl+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LCTRL, 0, 94},
    {"Alt+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LALT, 0, 104},
    {"F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, 0, 134},
    {"Shift+F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_LSHIFT, -1, 0},  // still fullscreen
    // Keypad without Num Lock is the cursor block; with it, digits arrive
    // as text.
    {"keypad 8", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, 0, 72},
    {"keypad 1", SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NONE, 0, 79},
    {"keypad .", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, 0, 83},
    {"keypad 8 with Num Lock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, -1, 0},
    // Printable keys come through text input, not here.
    {"a", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, -1, 0},
    {"Shift+1", SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT, -1, 0},
    {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, -1, 0},
    {"AltGr+Q", SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, -1, 0},
    {"Ctrl+1", SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL, -1, 0},
    {"Shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, -1, 0},
};

TEST(DecideKey, GivesTheDosKeyValues) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.what);
    const KeyDecision decision = decide_key(c.scancode, c.keycode, c.modifiers);
    // The action is not checked for these rows, since a press that gives no key may still be one
    // for the host, as Shift+F11 is.
    if (c.character < 0) {
      EXPECT_FALSE(decision.has_key);
      continue;
    }
    EXPECT_EQ(decision.action, HostAction::none);
    // An assert, not an expect: it leaves the test at once, so the key's fields are not compared
    // when there is no key.
    ASSERT_TRUE(decision.has_key);
    EXPECT_EQ(decision.key.character, c.character);
    EXPECT_EQ(decision.key.scan_code, c.scan_code);
  }
}

TEST(DecideKey, TakesTheHostHotkeysBeforeTheProgram) {
  struct HotkeyCase {
    const char* what;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    std::uint16_t modifiers;
    HostAction action;
  };
  // Ctrl+F5 and Ctrl+Shift+F5 differ only by Shift, so the record rows also show that the longer
  // combination is not taken for a screenshot.
  const HotkeyCase cases[] = {
      {"Alt+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, HostAction::toggle_fullscreen},
      {"Alt+keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_LALT, HostAction::toggle_fullscreen},
      {"F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, HostAction::toggle_fullscreen},
      {"PrintScreen", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_NONE, HostAction::screenshot},
      {"Ctrl+F5", SDL_SCANCODE_F5, SDLK_F5, KMOD_RCTRL, HostAction::screenshot},
      {"Ctrl+Shift+F5", SDL_SCANCODE_F5, SDLK_F5, static_cast<std::uint16_t>(KMOD_LCTRL | KMOD_LSHIFT),
       HostAction::record},
      {"Ctrl+Shift+F5, right keys", SDL_SCANCODE_F5, SDLK_F5, static_cast<std::uint16_t>(KMOD_RCTRL | KMOD_RSHIFT),
       HostAction::record},
      {"Ctrl+F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_LCTRL, HostAction::pace_slower},
      {"Ctrl+F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL, HostAction::pace_faster},
  };
  for (const HotkeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    const KeyDecision decision = decide_key(c.scancode, c.keycode, c.modifiers);
    EXPECT_EQ(decision.action, c.action);
    // A press the host takes must not reach the program as a key as well.
    EXPECT_FALSE(decision.has_key);
  }
  // F5 alone and Shift+F5 belong to the program.
  EXPECT_EQ(decide_key(SDL_SCANCODE_F5, SDLK_F5, KMOD_NONE).key.scan_code, 63);
  // The function keys count up from F1: 59 + 4 = 63 for F5 alone, 84 + 4 = 88 with Shift.
  EXPECT_EQ(decide_key(SDL_SCANCODE_F5, SDLK_F5, KMOD_LSHIFT).key.scan_code, 88);
}

TEST(TextToDos, TurnsTypedTextIntoCodePageCharacters) {
  struct TextCase {
    const char* utf8;
    // Code page values in typing order; empty when the text has nothing to pass on.
    std::vector<int> characters;
  };
  // In the broken sequence only the lead byte is lost: the byte that fails to continue it is read
  // again as a character of its own. A hex escape swallows every hex digit after it, so a new row
  // needs a character such as x or ( next, or a split literal.
  const TextCase cases[] = {
      {"a", {'a'}},
      {"A", {'A'}},
      {"!", {'!'}},
      {" ", {' '}},
      {"~", {'~'}},
      {"ab", {'a', 'b'}},
      {"\xC3\xA9", {0x82}},          // e acute
      {"\xC3\x9C", {0x9A}},          // U umlaut
      {"\xC2\xA3", {0x9C}},          // pound sign
      {"\xE2\x82\xAC", {}},          // the euro came after this code page
      {"\xE2\x98\xBA", {}},          // a smiley would read as Ctrl+A
      {"\x7F", {}},
      {"a\xC3", {'a'}},              // cut short
      {"\xA9x", {'x'}},              // a stray continuation byte
      {"\xC3(x", {'(', 'x'}},        // a broken sequence
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(text_to_dos(c.utf8), c.characters);
  }
}

TEST(PcKey, PutsTheDesktopsKeysWhereThePcHadThem) {
  EXPECT_EQ(pc_key(SDL_SCANCODE_Q), hostlib::PcKey::KeyQ);
  EXPECT_EQ(pc_key(SDL_SCANCODE_0), hostlib::PcKey::Digit0);
  EXPECT_EQ(pc_key(SDL_SCANCODE_KP_ENTER), hostlib::PcKey::NumpadEnter);
  // The extra key of ISO keyboards sits where US boards have the backslash, so it shares that
  // key's value.
  EXPECT_EQ(pc_key(SDL_SCANCODE_NONUSHASH), hostlib::PcKey::Backslash);
  EXPECT_EQ(pc_key(SDL_SCANCODE_F12), hostlib::PcKey::F12);
  // A key without a counterpart gives a result that tests false, not some default key.
  EXPECT_FALSE(pc_key(SDL_SCANCODE_APPLICATION));
  EXPECT_FALSE(pc_key(SDL_SCANCODE_LSHIFT));
}

}  // namespace
}  // namespace pc::sdl
