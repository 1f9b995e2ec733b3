// UTF-8 decoding, for the machine's file names and the hosts' text alike.
#include "pc_codec/text_codec.h"

namespace pc {

std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  // The lead byte fixes the length and the range of the second byte; the
  // narrowed ranges after E0, ED, F0 and F4 are what rule out overlong
  // forms, surrogates and values beyond U+10FFFF.
  int continuation_bytes = 0;
  unsigned char second_low = 0x80, second_high = 0xBF;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuation_bytes = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuation_bytes = 2;
    value = lead & 0x0F;
    if (lead == 0xE0) second_low = 0xA0;
    if (lead == 0xED) second_high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuation_bytes = 3;
    value = lead & 0x07;
    if (lead == 0xF0) second_low = 0x90;
    if (lead == 0xF4) second_high = 0x8F;
  } else {
    return std::nullopt;  // a continuation byte, C0, C1 or F5 to FF
  }
  for (int i = 0; i < continuation_bytes; ++i) {
    if (at >= text.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(text[at]);
    const unsigned char low = i == 0 ? second_low : 0x80;
    const unsigned char high = i == 0 ? second_high : 0xBF;
    if (next < low || next > high) return std::nullopt;
    value = value << 6 | (next & 0x3F);
    ++at;
  }
  return value;
}

}  // namespace pc
