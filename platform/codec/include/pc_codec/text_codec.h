// Code page 437, the PC's character set, to and from Unicode, and UTF-8:
// the machine turns the programs' file names into the host's UTF-8 with
// it, and the hosts read scripts and typed text and write the text screen
// with it. A library of its own below both (pc_text_codec), which the
// machine links privately, so programs see nothing of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

char32_t cp437_to_unicode_char(std::uint8_t code);
// The character code for a code point, or -1 when code page 437 has none.
int unicode_to_cp437(char32_t codepoint);
// A run of character codes as UTF-8.
std::string cp437_to_utf8(const std::string& text);
// Appends one code point as UTF-8.
void append_utf8(std::string& out, char32_t codepoint);
// Decodes the character at text[at] and moves `at` past it. Returns nothing
// for a malformed sequence (a stray continuation byte, a sequence cut
// short, an overlong form, a surrogate, a value above U+10FFFF, a byte that
// never appears in UTF-8); `at` then moves past the longest start of a
// sequence that could still have been valid (at least one byte), so that
// decoding resumes at the next byte that may begin a character.
// `at` must be before the end of the text.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& at);

}  // namespace pc
