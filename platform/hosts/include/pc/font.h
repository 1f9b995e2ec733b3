// The character generator: glyphs of the 256 code page 437 characters, for
// hosts that draw the text screen themselves. The character set's mapping
// to and from Unicode is pc_codec/text_codec.h.
#pragma once

#include <cstdint>

namespace pc {

// Indexed by character code; one byte a row, most significant bit leftmost.
extern const std::uint8_t font_8x8[256][8];    // graphics-mode text
extern const std::uint8_t font_8x16[256][16];  // the 80x25 text mode's cells

}  // namespace pc
