/*
 * Decodes byte strings with decode_utf8 and compares the characters, and the number of malformed
 * sequences, with a table. The decoder moves the caller's position itself, so decode_all only
 * calls it until the text is used up; the last test checks those positions directly.
 */
#include "utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pc::hostlib {
namespace {

// Lies above 0x10FFFF, the last code point, so no decoded character can equal it.
constexpr char32_t kBad = 0xFFFFFFFF;  // stands for a malformed sequence below

// Every character of the text, kBad for each malformed sequence.
std::vector<char32_t> decode_all(std::string_view text) {
  std::vector<char32_t> out;
  // Ends only because the decoder moves `at` forward on malformed input as well.
  for (std::size_t at = 0; at < text.size();) out.push_back(decode_utf8(text, at).value_or(kBad));
  return out;
}

struct Utf8Case {
  const char* what;
  std::string bytes;
  std::vector<char32_t> decoded;
};

// The number of kBad entries shows where reading resumes. After E0 a byte 80 cannot follow, so E0,
// 80 and AF fail one by one; E2 98 is a good beginning cut short and fails once. Literals such as
// "\xFF" "a" are split because a hex escape would take in the letter.
const Utf8Case kCases[] = {
    {"ASCII", "aZ~", {U'a', U'Z', U'~'}},
    {"two bytes", "\xC3\xA9", {0xE9}},
    {"three bytes", "\xE2\x98\xBA", {0x263A}},
    {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
    {"the last code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
    {"the first three-byte code point", "\xE0\xA0\x80", {0x800}},
    {"a stray continuation byte", "\x80x", {kBad, U'x'}},
    {"continuation bytes in a row", "\xBF\xBF", {kBad, kBad}},
    {"an overlong slash in two bytes", "\xC0\xAF", {kBad, kBad}},
    {"an overlong C1 lead", "\xC1\xBF", {kBad, kBad}},
    {"an overlong form in three bytes", "\xE0\x80\xAF", {kBad, kBad, kBad}},
    {"an overlong form in four bytes", "\xF0\x80\x80\xAF", {kBad, kBad, kBad, kBad}},
    {"a high surrogate", "\xED\xA0\x80", {kBad, kBad, kBad}},
    {"a low surrogate", "\xED\xBF\xBF", {kBad, kBad, kBad}},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},
    {"a lead byte never used", "\xF5\x80", {kBad, kBad}},
    {"FF", "\xFF" "a", {kBad, U'a'}},
    // A sequence cut short is one malformed character; what follows it is
    // read afresh.
    {"cut short at the end", "a\xE2\x98", {U'a', kBad}},
    {"cut short by a letter", "\xE2\x98x", {kBad, U'x'}},
    {"two bytes cut short by a lead", "\xC3\xC3\xA9", {kBad, 0xE9}},
    {"four bytes cut short", "\xF0\x9F\x98" "b", {kBad, U'b'}},
};

TEST(DecodeUtf8, ReadsWellFormedTextAndRejectsEverythingElse) {
  for (const Utf8Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decode_all(c.bytes), c.decoded);
  }
}

TEST(DecodeUtf8, MovesPastOneCharacterAtATime) {
  // Characters of 2, 3 and 1 bytes, so the position goes to 2, 5 and 6.
  const std::string text = "\xC3\xA9\xE2\x82\xAC!";
  std::size_t at = 0;
  EXPECT_EQ(decode_utf8(text, at), char32_t{0xE9});
  EXPECT_EQ(at, 2u);
  EXPECT_EQ(decode_utf8(text, at), char32_t{0x20AC});
  EXPECT_EQ(at, 5u);
  EXPECT_EQ(decode_utf8(text, at), char32_t{'!'});
  EXPECT_EQ(at, 6u);
}

}  // namespace
}  // namespace pc::hostlib
