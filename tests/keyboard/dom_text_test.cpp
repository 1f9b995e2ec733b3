// Text typed into the page's name field (a phone's own keyboard): each
// character as the key a PC keyboard types it with, as the headless host's
// `type` gives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dom_text.h"

namespace {

using pc::hostlib::DosKey;

struct TextCase {
  const char* name;
  std::string text;
  std::vector<DosKey> keys;
};

class DomText : public ::testing::TestWithParam<TextCase> {};

TEST_P(DomText, TypesAsAPcKeyboard) {
  EXPECT_EQ(pc::browser::text_keys(GetParam().text), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DomText,
    ::testing::Values(
        TextCase{"letters_with_their_keys", "aA", {{'a', 0x1E}, {'A', 0x1E}}},
        TextCase{"a_file_name", "p1.JUL", {{'p', 0x19}, {'1', 0x02}, {'.', 0x34}, {'J', 0x24}, {'U', 0x16}, {'L', 0x26}}},
        TextCase{"a_character_no_key_gives", "\xC3\xA9", {{0x82, 0}}},
        TextCase{"control_characters_dropped", "a\tb\x7F", {{'a', 0x1E}, {'b', 0x30}}},
        TextCase{"not_in_the_code_page", "\xE2\x82\xAC" "x", {{'x', 0x2D}}},
        TextCase{"malformed_utf8_dropped", "\xC3" "x\xFF", {{'x', 0x2D}}}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

}  // namespace
