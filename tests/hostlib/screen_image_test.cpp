/*
 * Renders small, hand-built ScreenViews and compares the result pixel by pixel with the font and
 * the palette. The same text cells go through three outputs: RGB pixels, colour numbers and UTF-8
 * text, and the first two must agree once the palette is applied. Screenshot names and the
 * pointer's shape are checked alongside.
 */
#include "screen_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "pc/font.h"
#include "test_screens.h"

namespace pc::hostlib {
namespace {

using testscreens::text_screen;

TEST(RenderScreen, DrawsTextCellsInTheFontWithForegroundAndBackground) {
  std::vector<std::uint16_t> cells;
  // The view reads the cells in place, so those written below still show up in it; resizing the
  // vector after this would leave the view dangling.
  ScreenView view = text_screen(cells);
  // The low byte 0x41 is the character, the low half of the high byte the foreground (0xE, 14) and
  // the upper half the background (1).
  cells[2 * 80 + 5] = 0x1E41;  // yellow 'A' on blue, row 2 column 5
  // The upper half is 9, binary 1001. Its top bit is the blink bit, and the three left give
  // background 1.
  cells[3 * 80 + 0] = 0x9F42;  // blink bit: shown steady on blue
  view.cursor_visible = false;
  std::vector<std::uint32_t> rgb;
  render_screen(view, rgb);
  ASSERT_EQ(rgb.size(), 640u * 400u);
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      // The top bit of a font row is the leftmost pixel.
      const bool set = font_8x16['A'][y] & (0x80 >> x);
      const std::uint32_t expected = set ? view.rgb[14] : view.rgb[1];
      ASSERT_EQ(rgb[(2 * 16 + y) * 640 + 5 * 8 + x], expected) << x << "," << y;
      const bool set_b = font_8x16['B'][y] & (0x80 >> x);
      ASSERT_EQ(rgb[(3 * 16 + y) * 640 + x], set_b ? view.rgb[15] : view.rgb[1]);
    }
  }
  // Blank cells are background only.
  EXPECT_EQ(rgb[(24 * 16 + 15) * 640 + 639], view.rgb[0]);
}

TEST(RenderScreen, ShowsTheTextCursorAsAnUnderline) {
  std::vector<std::uint16_t> cells;
  ScreenView view = text_screen(cells);
  view.cursor_visible = true;
  view.cursor_column = 10;
  view.cursor_row = 4;
  std::vector<std::uint32_t> rgb;
  render_screen(view, rgb);
  const int left = 10 * 8, top = 4 * 16;
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(rgb[(top + 13) * 640 + left + x], view.rgb[7]);
    EXPECT_EQ(rgb[(top + 14) * 640 + left + x], view.rgb[7]);
    EXPECT_EQ(rgb[(top + 12) * 640 + left + x], view.rgb[0]);
  }
}

TEST(RenderScreen, AppliesThePaletteToGraphics) {
  // Six colour numbers for a 3 x 2 picture, with 255 to reach the last palette entry. The output
  // has the same size, without scaling.
  std::vector<std::uint8_t> pixels = {0, 1, 2, 255, 1, 0};
  ScreenView view{};
  view.kind = ScreenKind::Graphics256;
  view.width = 3;
  view.height = 2;
  view.pixels = pixels.data();
  view.colour_count = 256;
  view.rgb[0] = 0x000000;
  view.rgb[1] = 0xFF0000;
  view.rgb[2] = 0x00FF00;
  view.rgb[255] = 0x123456;
  std::vector<std::uint32_t> rgb;
  render_screen(view, rgb);
  EXPECT_EQ(rgb, (std::vector<std::uint32_t>{0x000000, 0xFF0000, 0x00FF00, 0x123456, 0xFF0000, 0}));
}

TEST(RenderTextColours, IsTheWindowsPictureInColourNumbers) {
  std::vector<std::uint16_t> cells;
  ScreenView view = text_screen(cells);
  // Scrambling the index gives varied characters and attributes, blink bits among them, that are
  // the same on every run.
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<std::uint16_t>(i * 2654435761u >> 7);
  view.cursor_visible = true;
  view.cursor_column = 79;
  view.cursor_row = 24;
  std::vector<std::uint32_t> rgb;
  render_screen(view, rgb);
  std::vector<std::uint8_t> colours;
  render_text_colours(view, colours, TextCursor::drawn);
  ASSERT_EQ(colours.size(), rgb.size());
  // Looking each number up in the palette must give the RGB picture exactly, cursor included.
  for (std::size_t i = 0; i < rgb.size(); ++i) ASSERT_EQ(view.rgb[colours[i]], rgb[i]) << i;
  // Without the cursor the last cell's underline is the glyph's own.
  std::vector<std::uint8_t> plain;
  render_text_colours(view, plain, TextCursor::omitted);
  const std::uint16_t last = cells.back();
  const std::size_t underline = (24 * 16 + 13) * 640 + 79 * 8;
  for (int x = 0; x < 8; ++x) {
    const bool set = font_8x16[last & 0xFF][13] & (0x80 >> x);
    // The background is masked with 0x07, not 0x0F, to leave out the blink bit.
    EXPECT_EQ(plain[underline + x], set ? (last >> 8) & 0x0F : (last >> 12) & 0x07);
    // With the cursor drawn the whole line is foreground, whatever the glyph has there.
    EXPECT_EQ(colours[underline + x], (last >> 8) & 0x0F);
  }
}

TEST(ScreenshotName, NamesAfterProgramAndTimeAndNeverOverwrites) {
  std::tm time{};
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 2 mean March 2026.
  time.tm_year = 126;
  time.tm_mon = 2;
  time.tm_mday = 7;
  time.tm_hour = 9;
  time.tm_min = 5;
  time.tm_sec = 3;
  std::set<std::string> taken;
  auto exists = [&taken](const std::string& name) { return taken.count(name) > 0; };
  EXPECT_EQ(screenshot_name("zolt", time, exists), "zolt-20260307-090503.png");
  taken.insert("zolt-20260307-090503.png");
  EXPECT_EQ(screenshot_name("zolt", time, exists), "zolt-20260307-090503-2.png");
  taken.insert("zolt-20260307-090503-2.png");
  // With -2 and -3 both taken, the search has to go on to -4.
  taken.insert("zolt-20260307-090503-3.png");
  EXPECT_EQ(screenshot_name("zolt", time, exists), "zolt-20260307-090503-4.png");
  // A recording: the same name with its own extension, taken or not on its own.
  EXPECT_EQ(screenshot_name("zolt", time, exists, ".gif"), "zolt-20260307-090503.gif");
  taken.insert("zolt-20260307-090503.gif");
  EXPECT_EQ(screenshot_name("zolt", time, exists, ".gif"), "zolt-20260307-090503-2.gif");
}

TEST(PointerShape, IsAnOutlinedArrowWithItsHotSpotAtTheTip) {
  EXPECT_EQ(kPointerShape[0][0], '#');
  for (int y = 0; y < kPointerHeight; ++y) {
    // Rows of equal length let the shape be indexed by column up to kPointerWidth.
    ASSERT_EQ(std::string(kPointerShape[y]).size(), static_cast<std::size_t>(kPointerWidth)) << y;
  }
}

// The headless dump's text: UTF-8 lines, trailing blanks trimmed.
TEST(ScreenText, GivesEachRowAsUtf8WithoutItsTrailingBlanks) {
  std::vector<std::uint16_t> cells;
  const ScreenView view = text_screen(cells);
  cells[0] = 0x0700 | 'A';
  cells[1] = 0x0000;  // NUL reads as a blank
  cells[2] = 0x1E00 | 0xC9;  // box drawing, top left corner
  cells[24 * 80 + 79] = 0x0700 | 'z';
  const std::string text = screen_text(view);
  // The corner character takes three bytes in UTF-8, so "A", a blank, the corner and two line ends
  // make seven. The second line end is the empty row 1.
  EXPECT_EQ(text.substr(0, 7), "A \u2554\n\n");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
  // Blanks before a character are kept: 79 of them, the z and the line end make 81.
  EXPECT_EQ(text.substr(text.size() - 81), std::string(79, ' ') + "z\n");
}

}  // namespace
}  // namespace pc::hostlib
