/*
 * Drives the recorder through start, add and stop with made-up times, then judges it by the GIF
 * read back from disk or by the error that stop gives. A separate test captures a single text
 * screen without any file. The views point into vectors the tests own, so changing a vector
 * changes the next frame handed over.
 */
#include "screen_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "full_disk.h"
#include "gif_read.h"
#include "pc/font.h"
#include "temp_dir.h"
#include "test_screens.h"

namespace pc::hostlib {
namespace {

ScreenView graphics_view(std::vector<std::uint8_t>& pixels) {
  return testscreens::graphics_screen(ScreenKind::Graphics16, 640, 480, pixels, 16);
}

TEST(ScreenRecorder, EveryFrameHandedOverReachesTheFileInOrder) {
  const pc::testsupport::TempDir dir("recorder");
  const std::string path = (dir / "clip.gif").string();
  std::vector<std::uint8_t> pixels(640 * 480, 0);
  ScreenView view = graphics_view(pixels);
  ScreenRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.start(path, view, 5.0, error)) << error;
  // Far more frames than the queue holds, so handing over has to wait.
  for (int i = 1; i <= 200; ++i) {
    // Pixel (i, i) gets a colour from 1 to 15, never the background's 0, so each frame differs
    // from the one before.
    pixels[static_cast<std::size_t>(i) * 640 + i] = static_cast<std::uint8_t>(i % 15 + 1);
    recorder.add(view, 5.0 + i * 0.05);
  }
  ASSERT_TRUE(recorder.stop(15.05, error)) << error;
  const pc::testsupport::GifRead read = pc::testsupport::read_gif(path);
  // The view given to start is frame 0, so 200 adds make 201 frames and frames[i] is the i-th add.
  ASSERT_EQ(read.frames.size(), 201u);
  // Frame i changed one pixel, on row i.
  EXPECT_EQ(read.frames[100].top, 100);
  // Only the changed rectangle is stored, here one pixel of colour 100 % 15 + 1 = 11.
  EXPECT_EQ(read.frames[100].width, 1);
  EXPECT_EQ(read.frames[100].pixels[0], 100 % 15 + 1);
}

TEST(ScreenRecorder, TheTextModeIsDrawnInTheEightBySixteenFont) {
  std::vector<std::uint16_t> cells;
  const ScreenView view = testscreens::text_screen(cells);
  // Set after text_screen, which refills the cells; the view points at them and sees the change.
  cells[0] = 0x1F00 | 'A';  // white on blue
  IndexedFrame frame;
  capture_frame(view, frame);
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 400);
  // The top left cell covers 8 x 16 pixels; bit 0x80 of a font row is its leftmost pixel, 15 where
  // set and 1 elsewhere.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(frame.pixels[static_cast<std::size_t>(y) * 640 + x],
                (font_8x16['A'][y] & (0x80 >> x)) ? 15 : 1);
}

TEST(ScreenRecorder, AFullDiskIsReportedWhenTheRecordingStops) {
  const testsupport::TempDir dir("recorder-full");
  const std::string path = (dir / "clip.gif").string();
  std::vector<std::uint8_t> pixels(640 * 480, 0);
  ScreenView view = graphics_view(pixels);
  ScreenRecorder recorder;
  std::string error;
  const testsupport::FileSizeLimit full(4096);
  // Starting still succeeds under the limit; the failure is only looked for at stop.
  ASSERT_TRUE(recorder.start(path, view, 0, error)) << error;
  for (int i = 0; i < 20; ++i) {
    std::fill(pixels.begin(), pixels.end(), static_cast<std::uint8_t>(i % 16));
    recorder.add(view, i * 0.1);
  }
  EXPECT_FALSE(recorder.stop(2, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(recorder.recording());
  EXPECT_FALSE(std::filesystem::exists(path));  // a clip that would not play is not left
}

}  // namespace
}  // namespace pc::hostlib
