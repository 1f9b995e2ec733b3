/*
 * Turns typed text into key presses one character at a time, leaving out control characters and
 * those typed_key has no key for.
 */
#include "dom_text.h"

#include <optional>

#include "pc_codec/text_codec.h"
#include "utf8.h"

namespace pc::browser {

std::vector<hostlib::DosKey> text_keys(std::string_view text) {
  std::vector<hostlib::DosKey> keys;
  for (std::size_t at = 0; at < text.size();) {
    const std::optional<char32_t> code_point = hostlib::decode_utf8(text, at);
    // Only decode_utf8 moves `at`, so skipping here cannot lose the place.
    if (!code_point) continue;
    const int character = unicode_to_cp437(*code_point);
    if (character < 0x20 || character == 0x7F) continue;
    if (const std::optional<hostlib::DosKey> key = hostlib::typed_key(character)) keys.push_back(*key);
  }
  return keys;
}

}  // namespace pc::browser
