// The painter keeps a surface equal to the whole picture scaled afresh,
// while painting only where the picture changed and saying where.
#include "surface_painter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "letterbox.h"
#include "pointer_cells.h"
#include "screen_image.h"

namespace pc::hostlib {
namespace {

// No palette in these tests contains this value, so a pixel the first paint missed inside the box
// shows up.
constexpr std::uint32_t kUntouched = 0xDEAD;

struct Surface {
  int width, height, pitch;
  std::vector<std::uint32_t> pixels;
  // Rows are 5 pixels longer than the window, so using the width as the row step would skew the
  // picture. pitch must stay declared before pixels, whose size is computed from it.
  Surface(int w, int h) : width(w), height(h), pitch(w + 5), pixels(static_cast<std::size_t>(pitch) * h, kUntouched) {}
};

// What the surface must show: the whole picture scaled in one go.
std::vector<std::uint32_t> expected(const Surface& surface, const std::vector<std::uint32_t>& picture, int width,
                                    int height, Box box) {
  // Starting from the surface's own pixels makes whatever the scaling does not write compare
  // equal. This check therefore judges the scaled picture; writes elsewhere are caught by
  // comparing against the painted box.
  std::vector<std::uint32_t> pixels = surface.pixels;
  scale_nearest(picture.data(), width, height, pixels.data(), surface.pitch, box);
  return pixels;
}

bool inside(int x, int y, const Box& box) {
  // The right and bottom edges are outside: x = 40 with width 2 covers 40 and 41, and a box of
  // width 0 holds nothing.
  return x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
}

TEST(SurfacePainter, ChangedPartsKeepTheSurfaceAsAFreshScalingWouldShowIt) {
  const int width = 40, height = 30;
  // Twice the picture's size, two larger windows that are not 4:3, one smaller than the picture,
  // where pixels have to be dropped, and one of exactly its size.
  const Point windows[] = {{80, 60}, {130, 100}, {200, 90}, {30, 25}, {40, 30}};
  // The fixed seed repeats the same changes on each run, so a failing round can be reproduced.
  std::mt19937 random(7);
  for (const bool indexed : {true, false}) {
    for (const Point window : windows) {
      SCOPED_TRACE(std::string(indexed ? "colour numbers " : "colours ") + std::to_string(window.x) + "x" +
                   std::to_string(window.y));
      Surface surface(window.x, window.y);
      const Box box = letterbox(window.x, window.y);
      std::uint32_t palette[256];
      for (int i = 0; i < 256; ++i) palette[i] = 0x010203u * static_cast<std::uint32_t>(i);
      std::vector<std::uint8_t> numbers(width * height);
      std::vector<std::uint32_t> picture(width * height);
      // Rebuilds the colours from the numbers and the palette. It has to run after either changes,
      // as both the expected surface and the painting by colours read picture.
      auto refresh = [&] {
        for (std::size_t i = 0; i < numbers.size(); ++i) picture[i] = palette[numbers[i]];
      };
      for (auto& n : numbers) n = static_cast<std::uint8_t>(random() % 16);
      refresh();
      SurfacePainter painter;
      // True means the layout is new and the surface needs a full paint; asking again with the
      // same values below gives false.
      ASSERT_TRUE(painter.layout(box, width, height));
      painter.set_palette(palette);
      const Box all{0, 0, width, height};
      if (indexed) {
        painter.paint_indexed(numbers.data(), all, true, surface.pixels.data(), surface.pitch);
      } else {
        painter.paint(picture, all, true, surface.pixels.data(), surface.pitch);
      }
      ASSERT_EQ(surface.pixels, expected(surface, picture, width, height, box));
      EXPECT_FALSE(painter.layout(box, width, height)) << "the same layout keeps what is shown";
      for (int round = 0; round < 30; ++round) {
        // A few pixels inside a part change, some to the colour they had.
        const Box part{static_cast<int>(random() % width) - 3, static_cast<int>(random() % height) - 3,
                       static_cast<int>(random() % 24) + 1, static_cast<int>(random() % 12) + 1};
        for (int i = 0; i < 6; ++i) {
          const int x = std::clamp(part.x + static_cast<int>(random() % part.width), 0, width - 1);
          const int y = std::clamp(part.y + static_cast<int>(random() % part.height), 0, height - 1);
          // Clamping can move a pixel out of the part: with part.x = -3 and width 2, x becomes 0
          // while the part ends before -1. Such a pixel is left alone, since the painter is told
          // only about changes inside the part.
          if (inside(x, y, part)) numbers[y * width + x] = static_cast<std::uint8_t>(random() % 16);
        }
        refresh();
        const std::vector<std::uint32_t> before = surface.pixels;
        painter.set_palette(palette);
        const Box painted = indexed ? painter.paint_indexed(numbers.data(), part, false, surface.pixels.data(), surface.pitch)
                                    : painter.paint(picture, part, false, surface.pixels.data(), surface.pitch);
        ASSERT_EQ(surface.pixels, expected(surface, picture, width, height, box)) << "round " << round;
        for (int y = 0; y < surface.height; ++y) {
          // Runs to the pitch, not the width, so a write into the spare pixels at a row's end is
          // seen too.
          for (int x = 0; x < surface.pitch; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * surface.pitch + x;
            if (before[i] != surface.pixels[i]) {
              // One direction only: each pixel that changed must lie in the reported box, which
              // may be larger. The next test pins the exact size.
              ASSERT_TRUE(inside(x, y, painted)) << x << "," << y;
            }
          }
        }
      }
      // A colour of the palette changes: its pixels are repainted even
      // where their numbers stayed.
      if (indexed) {
        palette[3] = 0xABCDEF;
        refresh();
        painter.set_palette(palette);
        painter.paint_indexed(numbers.data(), all, false, surface.pixels.data(), surface.pitch);
        EXPECT_EQ(surface.pixels, expected(surface, picture, width, height, box));
      }
    }
  }
}

TEST(SurfacePainter, OnlyTheChangedPixelsAreReportedPainted) {
  const int width = 64, height = 48;
  Surface surface(128, 96);
  const Box box = letterbox(128, 96);
  std::uint32_t palette[256] = {};
  palette[1] = 0xFFFFFF;
  std::vector<std::uint8_t> numbers(width * height, 0);
  SurfacePainter painter;
  painter.layout(box, width, height);
  painter.set_palette(palette);
  painter.paint_indexed(numbers.data(), Box{0, 0, width, height}, true, surface.pixels.data(), surface.pitch);
  numbers[10 * width + 20] = 1;
  painter.set_palette(palette);  // the next frame
  // The picture is doubled, so pixel (20, 10) covers the surface from (40, 20), 2 x 2. The part
  // spans 8 x 8 picture pixels, yet only the changed one may be reported.
  const Box painted = painter.paint_indexed(numbers.data(), Box{16, 8, 8, 8}, false, surface.pixels.data(), surface.pitch);
  EXPECT_EQ(painted.x, 40);
  EXPECT_EQ(painted.y, 20);
  EXPECT_EQ(painted.width, 2);
  EXPECT_EQ(painted.height, 2);
  painter.set_palette(palette);
  const Box again = painter.paint_indexed(numbers.data(), Box{16, 8, 8, 8}, false, surface.pixels.data(), surface.pitch);
  EXPECT_EQ(again.width, 0) << "nothing changed, nothing painted";
}

TEST(PointerCells, EachArrowPixelCoversTheWindowPixelsOfThePicturePixelUnderIt) {
  // Twice the picture's size: each arrow pixel is a 2x2 block.
  const Box box{10, 5, 128, 96};
  int cells = 0;
  for_each_pointer_cell(box, 64, 48, Point{3, 4}, [&](const Box& cell, std::uint32_t colour) {
    // Turns a cell back into a column and row of the arrow: its first pixel, at picture (3, 4),
    // has its cell at (16, 13), and (16 - 10) / 2 - 3 = 0.
    const int x = (cell.x - box.x) / 2 - 3, y = (cell.y - box.y) / 2 - 4;
    // Guards the lookups in kPointerShape below; a failure leaves this callback only, not the
    // whole test.
    ASSERT_TRUE(x >= 0 && x < kPointerWidth && y >= 0 && y < kPointerHeight);
    EXPECT_EQ(cell.width, 2);
    EXPECT_EQ(cell.height, 2);
    EXPECT_EQ(colour, kPointerShape[y][x] == '#' ? 0x000000u : 0xFFFFFFu);
    EXPECT_NE(kPointerShape[y][x], ' ');
    ++cells;
  });
  // Counts the arrow's pixels that are not blank, to find any that got no cell, which the checks
  // inside the callback cannot notice.
  int drawn = 0;
  for (const char* line : kPointerShape) {
    for (int x = 0; x < kPointerWidth; ++x) drawn += line[x] != ' ';
  }
  EXPECT_EQ(cells, drawn);
  // At the picture's corner the arrow is cut off, never drawn outside.
  for_each_pointer_cell(box, 64, 48, Point{60, 45}, [&](const Box& cell, std::uint32_t) {
    // From (60, 45) only 4 columns and 3 rows of the picture remain, so no cell may reach past x =
    // 138 or y = 101.
    EXPECT_LE(cell.x + cell.width, box.x + box.width);
    EXPECT_LE(cell.y + cell.height, box.y + box.height);
  });
}

}  // namespace
}  // namespace pc::hostlib
