#include "dom_keys.h"

#include <optional>

#include "pc_codec/text_codec.h"
#include "utf8.h"

namespace pc::browser {
namespace {

using hostlib::DosKey;
using hostlib::PcKey;

// The one character a DOM key value stands for, as a printable code page
// 437 code; nothing for names ("Shift", "Dead") and characters the code
// page lacks.
std::optional<int> typed_character(std::string_view key) {
  std::size_t at = 0;
  const std::optional<char32_t> code_point = hostlib::decode_utf8(key, at);
  if (!code_point || at != key.size()) return std::nullopt;
  const int character = unicode_to_cp437(*code_point);
  if (character < 0x20 || character == 0x7F) return std::nullopt;
  return character;
}

}  // namespace

KeyDecision decide_dom_key(std::string_view code, std::string_view key, unsigned modifiers) {
  hostlib::KeyModifiers held;
  held.shift = modifiers & kShift;
  held.ctrl = modifiers & kControl;
  held.alt = modifiers & kAlt;
  held.caps_lock = modifiers & kCapsLock;
  held.num_lock = modifiers & kNumLock;

  KeyDecision decision;
  const std::optional<PcKey> pc_key = hostlib::key_from_dom_code(code);
  decision.action = hostlib::decide_hotkey({pc_key, code == "PrintScreen", held}, kPageActions);
  if (decision.action != HostAction::none) return decision;

  if (!pc_key) return decision;
  auto yield = [&decision](DosKey dos) {
    decision.has_key = true;
    decision.key = dos;
    return decision;
  };
  if (hostlib::typed_by_layout(*pc_key, held)) {
    // The layout's character (shift and caps lock applied by the browser)
    // with the physical key's scan code.
    if (const std::optional<int> character = typed_character(key)) {
      return yield(DosKey{*character, hostlib::scan_code(*pc_key)});
    }
    return decision;  // a dead key, or a character the code page lacks
  }
  // Ctrl with a letter gives the control characters 1-26, the letter taken
  // from the layout as a DOS keyboard driver did.
  if (held.ctrl && !held.alt) {
    if (const std::optional<int> character = typed_character(key)) {
      const int letter = *character | 0x20;
      if (letter >= 'a' && letter <= 'z') return yield(DosKey{letter - 'a' + 1, hostlib::scan_code(*pc_key)});
    }
  }
  if (const std::optional<DosKey> dos = hostlib::bios_key(*pc_key, held)) return yield(*dos);
  return decision;
}

}  // namespace pc::browser
