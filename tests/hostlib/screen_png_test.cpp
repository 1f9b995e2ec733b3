/*
 * Writes a screen of each listed mode to a PNG, opens it again with libpng itself and compares the
 * size and the pHYs chunk with the values expected. The fixture's temporary folder holds the one
 * picture, which the cases overwrite in turn.
 */
#include "screen_png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "temp_dir.h"

namespace pc::hostlib {
namespace {

struct PngFacts {
  png_uint_32 width = 0, height = 0;
  png_uint_32 across = 0, down = 0;  // pHYs pixels a unit
  // Stays -1 when the file has no pHYs chunk, which no libpng unit equals, so a missing chunk
  // fails the unit check.
  int unit = -1;
};

PngFacts read_facts(const std::filesystem::path& path) {
  PngFacts facts;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return facts;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here with a nonzero value; reading is then skipped, and
  // the reader and file are still released below.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    facts.width = png_get_image_width(png, info);
    facts.height = png_get_image_height(png, info);
    if (png_get_valid(png, info, PNG_INFO_pHYs)) png_get_pHYs(png, info, &facts.across, &facts.down, &facts.unit);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return facts;
}

class ScreenPng : public ::testing::Test {
 protected:
  pc::testsupport::TempDir dir_{"screen-png"};
};

// The pixels stay native; the aspect chunk makes each mode 4:3 on screen.
TEST_F(ScreenPng, SaysEachModesPixelShapeSoItShowsAtFourByThree) {
  const struct {
    ScreenKind kind;
    int width, height;
    int file_width, file_height;
    // The pair is 3 x width : 4 x height in lowest terms: 640 x 350 gives 1920:1400, so 48:35. The
    // test compares both numbers exactly, so an unreduced ratio fails.
    png_uint_32 across, down;
  } cases[] = {
      {ScreenKind::Graphics16, 640, 350, 640, 350, 48, 35},
      {ScreenKind::Graphics16, 640, 200, 640, 200, 12, 5},
      {ScreenKind::Graphics16, 320, 200, 320, 200, 6, 5},
      {ScreenKind::Graphics256, 320, 200, 320, 200, 6, 5},
      {ScreenKind::Graphics16, 640, 480, 640, 480, 1, 1},
      {ScreenKind::Text, 80, 25, 640, 400, 6, 5},
  };
  // Large enough for the biggest mode, so the cases share it; number 1 is valid with 16 colours
  // and with 256.
  std::vector<std::uint8_t> pixels(640 * 480, 1);
  std::vector<std::uint16_t> cells(80 * 25, 0x0741);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.file_width) + " x " + std::to_string(c.file_height));
    ScreenView view{};
    view.kind = c.kind;
    view.width = c.width;
    view.height = c.height;
    view.pixels = pixels.data();
    view.cells = cells.data();
    view.colour_count = c.kind == ScreenKind::Graphics256 ? 256 : 16;
    const auto path = dir_ / "shot.png";
    // Stops on failure, as the previous case's picture would otherwise be read.
    ASSERT_TRUE(write_screen_png(view, path.string()));
    const PngFacts facts = read_facts(path);
    EXPECT_EQ(facts.width, static_cast<png_uint_32>(c.file_width));
    EXPECT_EQ(facts.height, static_cast<png_uint_32>(c.file_height));
    EXPECT_EQ(facts.unit, PNG_RESOLUTION_UNKNOWN);
    EXPECT_EQ(facts.across, c.across);
    EXPECT_EQ(facts.down, c.down);
    // Shown at that shape the picture is 4:3.
    EXPECT_EQ(3 * c.file_width * static_cast<long>(c.down), 4 * c.file_height * static_cast<long>(c.across));
  }
}

}  // namespace
}  // namespace pc::hostlib
