// The option table as --help shows it: rows added later must still fit a
// terminal and keep their place.
#include "render_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace quorimax::render {
namespace {

TEST(RenderOptions, HelpListsEveryRowInOrderWithinEightyColumns) {
  const std::string help = help_text();
  std::istringstream lines(help);
  // getline drops the newline, so the limit of 80 counts a line's own bytes.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  std::size_t at = 0;
  for (const RenderOptionRow& row : render_option_table()) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(row.help.empty());
    // Exactly one of the two is null: both set or both null fails.
    EXPECT_NE(row.apply == nullptr, row.set == nullptr) << "a row either takes a value or is a switch";
    EXPECT_EQ(row.value_name == nullptr, row.apply == nullptr);
    // Each search starts at the previous row's match, so a row whose text stands only earlier in
    // the help gives npos. The two leading spaces keep a name inside a sentence after a single
    // space from matching.
    at = help.find(std::string("  ") + (row.short_name ? row.short_name : row.name), at);
    ASSERT_NE(at, std::string::npos);
  }
}

TEST(RenderOptions, AValueGoesAfterAnEqualsSignOrAsTheNextWord) {
  const char* spaced[] = {"quorimax-render", "set.JUL", "--output", "a.png", "--size", "40x30", "--seed", "7"};
  const char* joined[] = {"quorimax-render", "set.JUL", "--output=a.png", "--size=40x30", "--seed=7"};
  // 8 and 5 are the array lengths, program name included; change them with the arrays.
  for (const ParseResult& r : {parse_options(8, spaced), parse_options(5, joined)}) {
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.options.output, "a.png");
    EXPECT_EQ(r.options.width, 40);
    EXPECT_EQ(r.options.height, 30);
    EXPECT_EQ(r.options.seed, 7u);
  }
}

}  // namespace
}  // namespace quorimax::render
