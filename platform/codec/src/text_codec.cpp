// Code page 437 and Unicode.
#include "pc_codec/text_codec.h"

#include "cp437.h"

namespace pc {

char32_t cp437_to_unicode_char(std::uint8_t code) { return cp437_to_unicode(code); }

int unicode_to_cp437(char32_t codepoint) {
  // Printable ASCII has the same code in both sets, so it skips the search; 0x7F is left to the
  // table.
  if (codepoint >= 0x20 && codepoint < 0x7F) return static_cast<int>(codepoint);
  // Searching upwards returns the lowest code if the table held a code point twice.
  for (int code = 0; code < 256; ++code)
    if (cp437_table[code] == codepoint) return code;
  return -1;
}

// The lead byte's high bits tell the length, and each later byte carries six bits. U+00E9 takes
// the second branch: 0xC0 | 3, then 0x80 | 0x29, giving C3 A9.
void append_utf8(std::string& out, char32_t codepoint) {
  if (codepoint < 0x80) {
    out += static_cast<char>(codepoint);
  } else if (codepoint < 0x800) {
    out += static_cast<char>(0xC0 | (codepoint >> 6));
    out += static_cast<char>(0x80 | (codepoint & 0x3F));
  } else if (codepoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codepoint >> 12));
    out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codepoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codepoint >> 18));
    out += static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codepoint & 0x3F));
  }
}

std::string cp437_to_utf8(const std::string& text) {
  std::string out;
  // One byte a character is the least needed; characters beyond ASCII make the string grow
  // further.
  out.reserve(text.size());
  for (char c : text) append_utf8(out, cp437_to_unicode(static_cast<std::uint8_t>(c)));
  return out;
}

}  // namespace pc
