/*
 * Sorts each key press into one of four outcomes: a host hotkey, a DOS key ready at once, a
 * promise that the character will come as text, or nothing. decide_key asks in a fixed order and
 * the first answer wins, so a hotkey is never also typed. KeyboardInput remembers the last press's
 * text flag and scan code, because a text event carries characters but no key; key_down must
 * therefore run for a press before text runs for the characters it produced.
 */
#include "key_map.h"

#include "pc_codec/text_codec.h"
#include "utf8.h"

namespace pc::sdl {
namespace {

using hostlib::PcKey;

// The desktop's keys by position, onto the PC keyboard's.
struct ScancodeEntry {
  SDL_Scancode scancode;
  PcKey key;
};
// Several desktop keys may share a PC key, as the two Backslash entries do, but a scancode listed
// twice would only ever give its first entry. PrintScreen and the modifier keys have no entry, so
// pc_key returns nothing for them.
constexpr ScancodeEntry kScancodes[] = {
    {SDL_SCANCODE_A, PcKey::KeyA}, {SDL_SCANCODE_B, PcKey::KeyB}, {SDL_SCANCODE_C, PcKey::KeyC},
    {SDL_SCANCODE_D, PcKey::KeyD}, {SDL_SCANCODE_E, PcKey::KeyE}, {SDL_SCANCODE_F, PcKey::KeyF},
    {SDL_SCANCODE_G, PcKey::KeyG}, {SDL_SCANCODE_H, PcKey::KeyH}, {SDL_SCANCODE_I, PcKey::KeyI},
    {SDL_SCANCODE_J, PcKey::KeyJ}, {SDL_SCANCODE_K, PcKey::KeyK}, {SDL_SCANCODE_L, PcKey::KeyL},
    {SDL_SCANCODE_M, PcKey::KeyM}, {SDL_SCANCODE_N, PcKey::KeyN}, {SDL_SCANCODE_O, PcKey::KeyO},
    {SDL_SCANCODE_P, PcKey::KeyP}, {SDL_SCANCODE_Q, PcKey::KeyQ}, {SDL_SCANCODE_R, PcKey::KeyR},
    {SDL_SCANCODE_S, PcKey::KeyS}, {SDL_SCANCODE_T, PcKey::KeyT}, {SDL_SCANCODE_U, PcKey::KeyU},
    {SDL_SCANCODE_V, PcKey::KeyV}, {SDL_SCANCODE_W, PcKey::KeyW}, {SDL_SCANCODE_X, PcKey::KeyX},
    {SDL_SCANCODE_Y, PcKey::KeyY}, {SDL_SCANCODE_Z, PcKey::KeyZ},
    {SDL_SCANCODE_1, PcKey::Digit1}, {SDL_SCANCODE_2, PcKey::Digit2}, {SDL_SCANCODE_3, PcKey::Digit3},
    {SDL_SCANCODE_4, PcKey::Digit4}, {SDL_SCANCODE_5, PcKey::Digit5}, {SDL_SCANCODE_6, PcKey::Digit6},
    {SDL_SCANCODE_7, PcKey::Digit7}, {SDL_SCANCODE_8, PcKey::Digit8}, {SDL_SCANCODE_9, PcKey::Digit9},
    {SDL_SCANCODE_0, PcKey::Digit0},
    {SDL_SCANCODE_MINUS, PcKey::Minus}, {SDL_SCANCODE_EQUALS, PcKey::Equal},
    {SDL_SCANCODE_LEFTBRACKET, PcKey::BracketLeft}, {SDL_SCANCODE_RIGHTBRACKET, PcKey::BracketRight},
    {SDL_SCANCODE_BACKSLASH, PcKey::Backslash},
    // The key left of Enter on the international keyboard sends the US
    // backslash key's code.
    {SDL_SCANCODE_NONUSHASH, PcKey::Backslash},
    {SDL_SCANCODE_SEMICOLON, PcKey::Semicolon}, {SDL_SCANCODE_APOSTROPHE, PcKey::Quote},
    {SDL_SCANCODE_GRAVE, PcKey::Backquote}, {SDL_SCANCODE_COMMA, PcKey::Comma},
    {SDL_SCANCODE_PERIOD, PcKey::Period}, {SDL_SCANCODE_SLASH, PcKey::Slash},
    {SDL_SCANCODE_NONUSBACKSLASH, PcKey::IntlBackslash},
    {SDL_SCANCODE_RETURN, PcKey::Enter}, {SDL_SCANCODE_ESCAPE, PcKey::Escape},
    {SDL_SCANCODE_BACKSPACE, PcKey::Backspace}, {SDL_SCANCODE_TAB, PcKey::Tab},
    {SDL_SCANCODE_SPACE, PcKey::Space},
    {SDL_SCANCODE_UP, PcKey::ArrowUp}, {SDL_SCANCODE_DOWN, PcKey::ArrowDown},
    {SDL_SCANCODE_LEFT, PcKey::ArrowLeft}, {SDL_SCANCODE_RIGHT, PcKey::ArrowRight},
    {SDL_SCANCODE_HOME, PcKey::Home}, {SDL_SCANCODE_END, PcKey::End},
    {SDL_SCANCODE_PAGEUP, PcKey::PageUp}, {SDL_SCANCODE_PAGEDOWN, PcKey::PageDown},
    {SDL_SCANCODE_INSERT, PcKey::Insert}, {SDL_SCANCODE_DELETE, PcKey::Delete},
    {SDL_SCANCODE_KP_0, PcKey::Numpad0}, {SDL_SCANCODE_KP_1, PcKey::Numpad1},
    {SDL_SCANCODE_KP_2, PcKey::Numpad2}, {SDL_SCANCODE_KP_3, PcKey::Numpad3},
    {SDL_SCANCODE_KP_4, PcKey::Numpad4}, {SDL_SCANCODE_KP_5, PcKey::Numpad5},
    {SDL_SCANCODE_KP_6, PcKey::Numpad6}, {SDL_SCANCODE_KP_7, PcKey::Numpad7},
    {SDL_SCANCODE_KP_8, PcKey::Numpad8}, {SDL_SCANCODE_KP_9, PcKey::Numpad9},
    {SDL_SCANCODE_KP_PERIOD, PcKey::NumpadDecimal}, {SDL_SCANCODE_KP_ENTER, PcKey::NumpadEnter},
    {SDL_SCANCODE_KP_PLUS, PcKey::NumpadAdd}, {SDL_SCANCODE_KP_MINUS, PcKey::NumpadSubtract},
    {SDL_SCANCODE_KP_MULTIPLY, PcKey::NumpadMultiply}, {SDL_SCANCODE_KP_DIVIDE, PcKey::NumpadDivide},
    {SDL_SCANCODE_F1, PcKey::F1}, {SDL_SCANCODE_F2, PcKey::F2}, {SDL_SCANCODE_F3, PcKey::F3},
    {SDL_SCANCODE_F4, PcKey::F4}, {SDL_SCANCODE_F5, PcKey::F5}, {SDL_SCANCODE_F6, PcKey::F6},
    {SDL_SCANCODE_F7, PcKey::F7}, {SDL_SCANCODE_F8, PcKey::F8}, {SDL_SCANCODE_F9, PcKey::F9},
    {SDL_SCANCODE_F10, PcKey::F10}, {SDL_SCANCODE_F11, PcKey::F11}, {SDL_SCANCODE_F12, PcKey::F12},
};

// Codes from 0x80 up pass, since code page 437 has symbols there; anything below 0x20, negative
// numbers included, fails.
bool printable(int character) { return character >= 0x20 && character != 0x7F; }

}  // namespace

std::optional<hostlib::PcKey> pc_key(SDL_Scancode scancode) {
  for (const ScancodeEntry& entry : kScancodes) {
    if (entry.scancode == scancode) return entry.key;
  }
  return std::nullopt;
}

hostlib::KeyModifiers dos_modifiers(std::uint16_t modifiers) {
  hostlib::KeyModifiers held;
  held.shift = modifiers & KMOD_SHIFT;
  // AltGr reported as Ctrl plus right Alt ends up with neither ctrl nor alt set, so decide_key
  // treats the press like an unmodified one and its character can still arrive as text. Counting
  // Ctrl here would turn such a press into a control character.
  held.ctrl = (modifiers & KMOD_CTRL) && !(modifiers & KMOD_RALT);
  held.alt = modifiers & KMOD_LALT;
  held.caps_lock = modifiers & KMOD_CAPS;
  held.num_lock = modifiers & KMOD_NUM;
  return held;
}

KeyDecision decide_key(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers) {
  const hostlib::KeyModifiers held = dos_modifiers(modifiers);
  KeyDecision decision;
  const std::optional<PcKey> key = pc_key(scancode);
  // PrintScreen is passed as a flag of its own because the key is empty for it. When a hotkey is
  // found, the early return leaves text_follows false, so text sent for the same press is dropped
  // as well.
  decision.action = hostlib::decide_hotkey({key, scancode == SDL_SCANCODE_PRINTSCREEN, held});
  if (decision.action != HostAction::none) return decision;

  // A key with no PC counterpart can still type something through the layout. Its text then goes
  // out with scan code 0, unless Alt or Ctrl is held.
  if (!key) {
    decision.text_follows = !held.alt && !held.ctrl;
    return decision;
  }
  if (hostlib::typed_by_layout(*key, held)) {
    decision.text_follows = true;
    // The text event will not say which key was pressed, so the scan code is recorded now for
    // KeyboardInput::text to attach.
    decision.text_scan_code = hostlib::scan_code(*key);
    return decision;
  }
  // Ctrl with a letter gives the control characters 1-26; the letter is
  // taken from the layout, as a DOS keyboard driver did, so Ctrl+Z is
  // Ctrl+Z wherever the Z key sits. The scan code stays the key's.
  if (held.ctrl && !held.alt && keycode >= SDLK_a && keycode <= SDLK_z) {
    decision.has_key = true;
    // Ctrl+C gives 'c' - 'a' + 1 = 3. On a layout with Z in the US keyboard's Y place, Ctrl+Z
    // gives character 26 with the scan code of KeyY.
    decision.key = DosKey{static_cast<int>(keycode - SDLK_a) + 1, hostlib::scan_code(*key)};
    return decision;
  }
  // When the keyboard model has no key for this combination, the decision stays empty: the program
  // gets nothing, and following text is ignored too.
  if (const std::optional<DosKey> dos = hostlib::bios_key(*key, held)) {
    decision.has_key = true;
    decision.key = *dos;
  }
  return decision;
}

// The loop header has no step, so decode_utf8 has to move `at` forward even when it yields no code
// point; otherwise the continue would repeat on the same malformed byte forever.
std::vector<int> text_to_dos(std::string_view utf8) {
  std::vector<int> characters;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::optional<char32_t> code_point = hostlib::decode_utf8(utf8, at);
    if (!code_point) continue;
    // Codes below 32 and 127 are what Ctrl and the editing keys give; a
    // typed symbol that the code page keeps there is not passed on as one.
    const int character = unicode_to_cp437(*code_point);
    if (printable(character)) characters.push_back(character);
  }
  return characters;
}

// Both remembered fields are overwritten on every press, hotkeys and unmapped keys included, so
// nothing from an earlier key leaks into later text.
KeyDecision KeyboardInput::key_down(const SDL_Keysym& key) {
  const KeyDecision decision = decide_key(key.scancode, key.sym, key.mod);
  text_follows_ = decision.text_follows;
  text_scan_code_ = decision.text_scan_code;
  return decision;
}

// Reading does not clear the flag: several text events after one press all pass, and every
// character in them gets that press's scan code. Text arriving before any press passes too, with
// scan code 0, because the flag starts out true.
std::vector<DosKey> KeyboardInput::text(std::string_view utf8) const {
  std::vector<DosKey> keys;
  if (!text_follows_) return keys;
  for (const int character : text_to_dos(utf8)) keys.push_back({character, text_scan_code_});
  return keys;
}

}  // namespace pc::sdl
