// The text console: formatting, wrap and scroll, graphics-mode text, word
// input and character cells.
#include <cstring>
#include <ostream>
#include <string>

#include "machine_fixture.h"
#include "pc/font.h"

namespace {

using Console = MachineTest;

TEST_F(Console, FormatsAsTheCLibraryAndFreshStreamsDo) {
  pc::printf("%g|%.6lf|%d|%s\n", 0.1, 3.14159265, -42, "ok");
  // A fresh stream prints six significant digits, so 1234567.0 comes out as 1.23457e+06.
  pc::cout() << 0.1 << ' ' << 1234567.0 << ' ' << 2.5f << ' ' << 100 << '\n';
  pc::puts("line");
  pc::putchar('Z');
  EXPECT_EQ(text_row(0), "0.1|3.141593|-42|ok");
  EXPECT_EQ(text_row(1), "0.1 1.23457e+06 2.5 100");
  EXPECT_EQ(text_row(2), "line");
  EXPECT_EQ(text_row(3), "Z");
  EXPECT_EQ(pc::screen().cursor_column, 1);
  // Far longer than a row, to show that the result counts all the characters and that long output
  // is not cut.
  const std::string long_text(1000, 'x');
  EXPECT_EQ(pc::printf("%s", long_text.c_str()), 1000);
}

TEST_F(Console, WrapsAtColumnEightyAndScrollsAtTheBottom) {
  // 80 characters fill the first row and the other five go on to the second.
  pc::printf("%s", std::string(85, 'a').c_str());
  EXPECT_EQ(text_row(0), std::string(80, 'a'));
  EXPECT_EQ(text_row(1), "aaaaa");
  pc::clrscr();
  for (int i = 1; i <= 30; ++i) pc::printf("line %d\n", i);
  // 30 line ends from the top row leave lines 7 to 30 above an empty
  // bottom row holding the cursor.
  EXPECT_EQ(text_row(0), "line 7");
  EXPECT_EQ(text_row(23), "line 30");
  EXPECT_EQ(text_row(24), "");
  EXPECT_EQ(pc::screen().cursor_row, 24);
  EXPECT_EQ(pc::screen().cursor_column, 0);
  // The cursor stands on the empty bottom row. Filling that row wraps the cursor past it, which
  // scrolls the text up to row 23.
  pc::printf("%s", std::string(80, 'b').c_str());  // a full last row scrolls too
  EXPECT_EQ(text_row(23), std::string(80, 'b'));
  // The high byte of a cell is its attribute, the low byte its character.
  EXPECT_EQ(pc::screen().cells[0] >> 8, 0x07) << "light grey on black";
}

TEST_F(Console, TextInGraphicsModeIsDrawnInTheFont) {
  ASSERT_EQ(enter_graphics(), pc::grOk);
  // The line end comes first so that the letter lands on the second text row, at y = 8.
  pc::printf("\nH");
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 8; ++column) {
      // The highest bit of a font row is its leftmost pixel.
      const bool set = pc::font_8x8['H'][row] & (0x80 >> column);
      EXPECT_EQ(pc::getpixel(column, 8 + row), set ? 15u : 0u);
    }
  // 60 rows of 8 pixels: one more line end scrolls the picture up by 8.
  pc::clrscr();  // clears the graphics screen and homes the cursor
  // A marker for the scroll: 59 line ends reach the bottom row and the 60th moves the picture, so
  // the marker goes from y = 100 to 92.
  pc::putpixel(3, 100, 9);
  for (int i = 0; i < 60; ++i) pc::printf("\n");
  EXPECT_EQ(pc::getpixel(3, 92), 9u);
  EXPECT_EQ(pc::getpixel(3, 100), 0u);
}

struct WordCase {
  const char* name;
  const char* script;
  // The size passed to read_word, with room for the closing zero: 4 leaves three letters.
  std::size_t size;
  const char* word;
  // The result of read_word, which is the length of the word as typed and can exceed what was
  // stored: "abcdefgh" in 4 bytes stores "abc" and gives 8.
  std::size_t typed;
};

// GoogleTest finds this by its name and uses it to print the parameter of a failing case.
void PrintTo(const WordCase& c, std::ostream* os) { *os << c.name; }

class ReadWord : public MachineTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(ReadWord, ReadsOneWordWithinTheBuffer) {
  const WordCase& c = GetParam();
  start(c.script);
  char buffer[40];
  // A known filler, so that a byte written past the given size can be seen afterwards.
  std::memset(buffer, '#', sizeof buffer);
  std::size_t typed = 0;
  // Getting 7 back shows that read_word returned; a program ended by lack of input gives 0
  // instead.
  EXPECT_EQ(pc::run_program([&] {
              typed = pc::read_word(buffer, c.size);
              return 7;
            }),
            7);
  EXPECT_EQ(typed, c.typed);
  EXPECT_STREQ(buffer, c.word);
  // Starts at the given size: bytes within it belong to read_word, even those behind the closing
  // zero.
  for (std::size_t i = c.size; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << "written past the buffer at " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadWord,
    ::testing::Values(WordCase{"one_word", "type hello\nkey Enter", 16, "hello", 5},
                      WordCase{"blank_lines_skipped_and_the_rest_dropped",
                               "key Enter Space Enter\ntype   two words\nkey Enter", 16, "two", 3},
                      WordCase{"cut_to_the_buffer", "type abcdefgh\nkey Enter", 4, "abc", 8},
                      WordCase{"backspace_edits", "type helx\nkey Backspace\ntype p\nkey Enter", 16, "help", 4},
                      WordCase{"backspace_on_an_empty_line", "key Backspace Backspace\ntype ok\nkey Enter", 16, "ok", 2},
                      WordCase{"cursor_keys_ignored", "type a\nkey Up Left\ntype b\nkey Enter", 16, "ab", 2},
                      WordCase{"one_byte_buffer", "type x\nkey Enter", 1, "", 1}),
    [](const ::testing::TestParamInfo<WordCase>& info) { return std::string(info.param.name); });

TEST_F(Console, WordInputEchoesAndDropsTheRestOfTheLine) {
  start("type ab cd\nkey Enter\ntype ef\nkey Enter");
  char first[8], second[8];
  pc::run_program([&] {
    pc::read_word(first, sizeof first);
    pc::read_word(second, sizeof second);
    return 0;
  });
  EXPECT_STREQ(first, "ab");
  EXPECT_STREQ(second, "ef");
  // The echo shows the whole line, although only its first word was handed over.
  EXPECT_EQ(text_row(0), "ab cd");
  EXPECT_EQ(text_row(1), "ef");
}

// A host with a keyboard of its own on the screen opens it only while the
// program reads a word, however the read ends.
TEST_F(Console, WordInputIsMarkedOnlyWhileItLasts) {
  start("type ab\nkey Enter");
  // Both start as true, so the checks below also fail if the program does not get as far as
  // setting them.
  bool before = true, after = true;
  char buffer[8];
  pc::run_program([&] {
    before = pc::reading_word();
    pc::read_word(buffer, sizeof buffer);
    after = pc::reading_word();
    pc::read_word(buffer, sizeof buffer);  // the input runs out: the program ends in here
    return 0;
  });
  EXPECT_FALSE(before);
  EXPECT_FALSE(after);
  // The second read did not return to the program, yet the mark has to be gone.
  EXPECT_FALSE(pc::reading_word());
}

TEST_F(Console, WordInputEndsTheProgramWhenInputRunsOut) {
  // Without an Enter the word is not finished, so the read is still waiting when the script ends.
  start("type abc");
  bool returned = false;
  char buffer[8];
  EXPECT_EQ(pc::run_program([&] {
              pc::read_word(buffer, sizeof buffer);
              returned = true;
              return 5;
            }),
            0);
  EXPECT_FALSE(returned);
}

TEST_F(Console, CellsReadAndWriteBackWithinTheScreen) {
  pc::printf("AB");
  std::uint8_t cells[4];
  // Columns and rows count from 1 and both corners are included: two cells of two bytes fill the
  // array exactly.
  ASSERT_EQ(pc::gettext(1, 1, 2, 1, cells), 1);
  EXPECT_EQ(cells[0], 'A');
  EXPECT_EQ(cells[1], 0x07);
  EXPECT_EQ(cells[2], 'B');
  const std::uint8_t star[2] = {'*', 0x1E};
  ASSERT_EQ(pc::puttext(80, 25, 80, 25, star), 1);
  // The last cell of the screen, index 1999. Finding the star still there shows that writing it
  // did not scroll.
  EXPECT_EQ(pc::screen().cells[80 * 25 - 1], 0x1E00 | '*');
  // One column or row outside the screen refuses the whole block with 0.
  EXPECT_EQ(pc::gettext(80, 25, 81, 25, cells), 0);
  EXPECT_EQ(pc::gettext(0, 1, 1, 1, cells), 0);
  EXPECT_EQ(pc::puttext(1, 25, 1, 26, star), 0);
}

}  // namespace
