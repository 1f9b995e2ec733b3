/*
 * Checks the PNG files made from a screen: their size, the pixel shape they record, and how
 * screenshots are named and saved when names are taken, two processes save at once, or the disk
 * refuses more. The files are read back with libpng directly, so the writer is judged by an
 * independent reader. ScreenPng supplies a temporary folder, and Captures builds on it with a
 * fixed time and one screen, which makes the file names predictable.
 */
#include "screen_png.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "dump_reading.h"
#include "full_disk.h"
#include "screen_image.h"
#include "temp_dir.h"
#include "test_screens.h"

namespace pc::hostlib {
namespace {

// Defaults that survive mean the file could not be read or has no pHYs chunk. The unit starts at
// -1 because PNG_RESOLUTION_UNKNOWN is 0 and would look like a value read.
struct PngFacts {
  png_uint_32 width = 0, height = 0;
  png_uint_32 across = 0, down = 0;  // pHYs pixels a unit
  int unit = -1;
};

PngFacts read_facts(const std::filesystem::path& path) {
  PngFacts facts;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return facts;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here with a value other than zero. That skips the
  // reading, and the clean-up below runs either way.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    // Reads up to the first image data, which pHYs must precede; no pixels are decoded.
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
  // The pair across and down is 3 * width to 4 * height of the file, reduced: 640 x 350 gives 1920
  // to 1400, which is 48 to 35. Text is counted in cells of 8 x 16 pixels, so 80 x 25 becomes a
  // file of 640 x 400.
  const struct {
    ScreenKind kind;
    int width, height;
    int file_width, file_height;
    png_uint_32 across, down;
  } cases[] = {
      {ScreenKind::Graphics16, 640, 350, 640, 350, 48, 35},
      {ScreenKind::Graphics16, 640, 200, 640, 200, 12, 5},
      {ScreenKind::Graphics16, 320, 200, 320, 200, 6, 5},
      {ScreenKind::Graphics256, 320, 200, 320, 200, 6, 5},
      {ScreenKind::Graphics16, 640, 480, 640, 480, 1, 1},
      {ScreenKind::Text, 80, 25, 640, 400, 6, 5},
  };
  // Sized for the largest mode and shared by all cases; smaller ones use only the beginning.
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
    // Each round reuses the name, so write_screen_png must replace what is there, which
    // save_screenshot must not.
    const auto path = dir_ / "shot.png";
    ASSERT_TRUE(write_screen_png(view, path.string()));
    const PngFacts facts = read_facts(path);
    EXPECT_EQ(facts.width, static_cast<png_uint_32>(c.file_width));
    EXPECT_EQ(facts.height, static_cast<png_uint_32>(c.file_height));
    // An unknown unit makes the two numbers a bare ratio, with no claim about physical size.
    EXPECT_EQ(facts.unit, PNG_RESOLUTION_UNKNOWN);
    EXPECT_EQ(facts.across, c.across);
    EXPECT_EQ(facts.down, c.down);
    // Shown at that shape the picture is 4:3.
    EXPECT_EQ(3 * c.file_width * static_cast<long>(c.down), 4 * c.file_height * static_cast<long>(c.across));
  }
}

// Screenshots named as a window names them, all in the same second.
class Captures : public ScreenPng {
 protected:
  // symlink_status does not follow links, so a link to nowhere counts as taken; plain exists() on
  // the path would call that name free.
  std::string free_name() const {
    return screenshot_name("zolt", kSecond, [this](const std::string& name) {
      std::error_code error;
      return std::filesystem::exists(std::filesystem::symlink_status(dir_.path() / name, error));
    });
  }
  // The first name can be taken by another process between the look and the creation of the file,
  // so save_screenshot also gets a way to ask for a new one.
  std::string save() {
    return save_screenshot(view_, (dir_.path() / free_name()).string(), [this] { return free_name(); });
  }
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      all.push_back(entry.path().filename().string());
    // Directory iteration has no set order.
    std::sort(all.begin(), all.end());
    return all;
  }

  // tm_year counts from 1900 and month 0 is January, so this is 2 January 2027 at midnight, the
  // 20270102-000000 in the names below.
  const std::tm kSecond = [] {
    std::tm t{};
    t.tm_year = 127;
    t.tm_mday = 2;
    return t;
  }();
  // Must stay above view_, which is built from it: members are initialised in the order they are
  // declared.
  std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(320 * 200, 3);
  ScreenView view_ = testscreens::graphics_screen(ScreenKind::Graphics256, 320, 200, pixels_, 256);
};

// A name another window took, or a link (one to nowhere too), is never
// written over or through: the screenshot takes the next free name.
TEST_F(Captures, TakeTheNextNameWhenOneIsTaken) {
  std::ofstream(dir_.path() / "zolt-20270102-000000.png") << "another window's";
  std::filesystem::create_symlink(dir_.path() / "nowhere", dir_.path() / "zolt-20270102-000000-2.png");
  // Numbering starts at -2 for the second file, so with the plain name and -2 both taken the
  // answer is -3.
  EXPECT_EQ(save(), "saved " + (dir_.path() / "zolt-20270102-000000-3.png").string());
  EXPECT_EQ(pc::testsupport::read_file(dir_.path() / "zolt-20270102-000000.png"), "another window's");
  // Writing through the dangling link would have created its target.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "nowhere"));
  EXPECT_EQ(read_facts(dir_.path() / "zolt-20270102-000000-3.png").width, 320u);
}

// Two windows taking screenshots in the same second: every one is kept.
TEST_F(Captures, FromTwoWindowsAtOnceAreAllKept) {
  constexpr int kEach = 20;
  pid_t children[2];
  for (pid_t& child : children) {
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int saved = 0;
      for (int i = 0; i < kEach; ++i) saved += save().rfind("saved ", 0) == 0 ? 1 : 0;
      // _exit leaves out the fixture's destructors, so a child does not clear away the folder the
      // other processes still use.
      _exit(saved == kEach ? 0 : 1);
    }
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Counting the files catches what the children cannot see: one screenshot written over another,
  // with both reported as saved.
  EXPECT_EQ(names().size(), 2u * kEach);
}

// A disk that takes nothing more: the title says why, and no file is left,
// neither an empty nor a cut one.
TEST_F(Captures, OnAFullDiskSayWhyAndLeaveNothing) {
  std::string said;
  {
    // A limit of 100 bytes a file plays the full disk, hence EFBIG in the reason. The block keeps
    // the limit to the save alone.
    const pc::testsupport::FileSizeLimit full(100);
    said = save();
  }
  EXPECT_EQ(said,
            "could not write " + (dir_.path() / "zolt-20270102-000000.png").string() + ": " + std::strerror(EFBIG));
  // gtest evaluates the streamed part only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(names().empty()) << names().front();
}

}  // namespace
}  // namespace pc::hostlib
