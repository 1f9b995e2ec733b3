// Change tracking: every pixel (or text cell) that looks different since the
// host last took the changes lies in one of the rectangles it is given, and
// a small change gives a small area.
#include <functional>
#include <string>
#include <vector>

#include "machine_fixture.h"

namespace {

using Changes = MachineTest;

// What the screen shows, as colours: pixels, or cells with the cursor.
struct Look {
  int width = 0, height = 0;
  // One entry a pixel or cell, row by row, so two snapshots of one size can be compared index by
  // index.
  std::vector<std::uint64_t> values;
};

// Looks each colour index up in the palette, so a palette change shows up as a change even though
// the stored pixels stay the same.
Look look() {
  const pc::ScreenView view = pc::screen();
  Look seen{view.width, view.height, {}};
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      const int i = y * view.width + x;
      if (view.kind == pc::ScreenKind::Text) {
        const std::uint16_t cell = view.cells[i];
        const bool cursor = view.cursor_visible && x == view.cursor_column && y == view.cursor_row;
        // The foreground colour goes in from bit 32, the background from bit 8 and the character
        // in the low 8 bits. Cell 0x1E41, for example, is character 0x41 in colour 14 on colour 1;
        // the top attribute bit is left out.
        seen.values.push_back(std::uint64_t{view.rgb[(cell >> 8) & 15]} << 32 |
                              std::uint64_t{view.rgb[(cell >> 12) & 7]} << 8 | (cell & 0xFF) | (cursor << 31));
      } else {
        seen.values.push_back(view.rgb[view.pixels[i]]);
      }
    }
  }
  return seen;
}

struct Step {
  std::string what;
  std::function<void()> act;
  // Zero demands that the step leaves no area at all.
  int most_area;  // pixels (cells) the rectangles may cover at most
};

// Runs each step from a taken state and checks the rectangles it leaves.
void check_steps(const std::vector<Step>& steps) {
  std::vector<pc::ScreenRect> rects;
  for (const Step& step : steps) {
    // Empties the record first, so that the second take holds only what this step did.
    pc::take_screen_changes(rects);
    const Look before = look();
    step.act();
    const Look after = look();
    pc::take_screen_changes(rects);
    // Both snapshots are indexed with the size of the later one, so a step must not change the
    // size of the screen.
    ASSERT_EQ(before.width, after.width) << step.what;
    long area = 0;
    for (const pc::ScreenRect& r : rects) {
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 && r.x + r.width <= after.width &&
                  r.y + r.height <= after.height)
          << step.what << ": " << r.x << "," << r.y << " " << r.width << "x" << r.height;
      // A sum over the rectangles: overlapping ones count twice, so overlap uses up the step's
      // allowance too.
      area += static_cast<long>(r.width) * r.height;
    }
    EXPECT_LE(area, step.most_area) << step.what;
    // Counted and reported once a step, as a failure for each pixel could give hundreds of
    // thousands of messages.
    int missed = 0;
    for (int y = 0; y < after.height; ++y) {
      for (int x = 0; x < after.width; ++x) {
        const int i = y * after.width + x;
        if (before.values[i] == after.values[i]) continue;
        bool inside = false;
        for (const pc::ScreenRect& r : rects)
          inside = inside || (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height);
        missed += !inside;
      }
    }
    EXPECT_EQ(missed, 0) << step.what << ": changed pixels outside every rectangle";
  }
}

constexpr int kTile = 64;  // a tile of a graphics mode: 64 x 1 pixels
constexpr int kScreen = 640 * 480;

TEST_F(Changes, GraphicsDrawingIsCoveredAndSmall) {
  ASSERT_EQ(enter_graphics(), pc::grOk);
  int polygon[] = {300, 300, 340, 290, 320, 350};
  // The steps share one screen and its drawing state, so their order matters. The bounds come from
  // the tiles touched: the rectangle has rows 60 to 160, which is 101, and columns 50 to 150 lie
  // in three tiles, which is 192 pixels.
  check_steps({
      {"nothing", [] {}, 0},
      {"one pixel", [] { pc::putpixel(100, 50, 4); }, kTile},
      {"a pixel in the last corner", [] { pc::putpixel(639, 479, 2); }, kTile},
      {"a line", [] { pc::line(10, 10, 200, 30); }, 26 * 4 * kTile},
      {"a thick line", [] {
         pc::setlinestyle(pc::SOLID_LINE, 0, pc::THICK_WIDTH);
         pc::line(600, 100, 600, 200);
         // The width goes back to normal because the line steps after this one are measured as
         // thin lines.
         pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
       }, 8000},
      {"a line mostly off the screen", [] { pc::line(-100000, 5, 100000, 5); }, 80 * kTile},
      {"a rectangle", [] { pc::rectangle(50, 60, 150, 160); }, 101 * 192},
      {"a bar", [] {
         // Columns 400 to 420 lie in one tile (384 to 447) and there are 11 rows, so 11 tiles are
         // enough for the 12 allowed.
         pc::setfillstyle(pc::SOLID_FILL, 3);
         pc::bar(400, 400, 420, 410);
       }, 4 * 3 * kTile},
      {"a polygon", [&polygon] { pc::fillpoly(3, polygon); }, 61 * 128},
      {"text", [] { pc::outtextxy(8, 300, "Hello"); }, 6 * 2 * kTile},
      {"console text", [] { pc::printf("hi"); }, 8 * kTile},
      {"pixels all over", [] {
         // The two strides share no factor with 640 and 480, so the points scatter and repeat only
         // after 1920 steps. Colours run from 1 to 15, so the background colour is not among them.
         for (int i = 0; i < 2000; ++i) pc::putpixel((i * 7919) % 640, (i * 104729) % 480, 1 + i % 15);
       }, kScreen},
      {"the palette", [] { pc::setpalette(0, 9); }, kScreen},
      {"a clear", [] { pc::cleardevice(); }, kScreen},
  });
}

TEST_F(Changes, TextScreenAndCursorAreCovered) {
  // Four columns by two rows, with a character byte and an attribute byte for each cell.
  std::vector<std::uint8_t> cells(2 * 4 * 2, 0x41);
  // Printing one character changes two cells: the one written and the one the cursor moves to. The
  // block's extra 2 allows for the cursor as well.
  check_steps({
      {"a character", [] { pc::printf("a"); }, 2},
      {"a line end", [] { pc::printf("\n"); }, 80 * 2},
      {"a block", [&cells] { pc::puttext(10, 5, 13, 6, cells.data()); }, 4 * 2 + 2},
      {"the cursor moved", [] { pc::printf("\r"); }, 2},
      {"a scroll", [] {
         for (int i = 0; i < 30; ++i) pc::printf("line %d\n", i);
       }, 80 * 25},
  });
}

TEST_F(Changes, ModeThirteenMemoryWrittenDirectly) {
  pc::REGPACK registers{};
  registers.ax = 0x0013;
  pc::intr(pc::VIDEO_INTERRUPT, &registers);
  // Writes through this pointer pass through no drawing call, so the tracking has to find them
  // without being told.
  std::uint8_t* memory = pc::vga_memory();
  check_steps({
      {"one byte", [memory] { memory[100 * 320 + 50] = 7; }, kTile},
      {"the last byte", [memory] { memory[199 * 320 + 319] = 9; }, kTile},
      {"a row", [memory] {
         for (int x = 0; x < 320; ++x) memory[5 * 320 + x] = 3;
       }, 40 * kTile},
  });
}

TEST_F(Changes, ScatteredChangesComeAsFewRectangles) {
  ASSERT_EQ(enter_graphics(), pc::grOk);
  std::vector<pc::ScreenRect> rects;
  // Drops what entering graphics mode left in the record.
  pc::take_screen_changes(rects);
  for (int i = 0; i < 5000; ++i) pc::putpixel((i * 7919) % 640, (i * 104729) % 480, 1);
  pc::take_screen_changes(rects);
  EXPECT_GE(rects.size(), 1u);
  EXPECT_LE(rects.size(), 256u);
  // A pixel on every row of the screen: one run a row, too many even so.
  for (int y = 0; y < 480; ++y) pc::putpixel(y % 640, y, 2);
  pc::take_screen_changes(rects);
  // One run a row would give 480 rectangles, so runs have to be joined to stay within 256.
  EXPECT_LE(rects.size(), 256u);
  // Joining must not lose rows: with one 64-pixel tile for each of 480 rows, the sum cannot be
  // below 30720.
  long area = 0;
  for (const pc::ScreenRect& r : rects) area += static_cast<long>(r.width) * r.height;
  EXPECT_GE(area, 480 * 64) << "every changed row is covered";
  pc::take_screen_changes(rects);
  EXPECT_TRUE(rects.empty()) << "taken changes start a new record";
}

}  // namespace
