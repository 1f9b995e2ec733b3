// UTF-8 text (scripts, typed text) to code points, validating: what is not
// well-formed UTF-8 never becomes a character by accident.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace pc::hostlib {

// Decodes the character at text[at] and moves `at` past it. Returns nothing
// for a malformed sequence (a stray continuation byte, a sequence cut
// short, an overlong form, a surrogate, a value above U+10FFFF, a byte that
// never appears in UTF-8); `at` then moves past the longest start of a
// sequence that could still have been valid (at least one byte), so that
// decoding resumes at the next byte that may begin a character.
// `at` must be before the end of the text.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& at);

}  // namespace pc::hostlib
