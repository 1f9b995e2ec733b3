#include "gif_clip.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace pc::hostlib {
namespace {

// A clip's file, removed when the test ends.
struct ClipFile {
  pc::testsupport::TempDir dir{"gif-clip"};
  std::string path = (dir / "clip.gif").string();
};

struct Decoded {
  int width = 0, height = 0;
  struct Frame {
    int left, top, width, height, delay_cs;
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> pixels;
  };
  std::vector<Frame> frames;
  int total_cs() const {
    int total = 0;
    for (const Frame& frame : frames) total += frame.delay_cs;
    return total;
  }
};

Decoded decode(const std::string& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  EXPECT_NE(gif, nullptr);
  Decoded decoded;
  if (!gif) return decoded;
  EXPECT_EQ(DGifSlurp(gif), GIF_OK);
  decoded.width = gif->SWidth;
  decoded.height = gif->SHeight;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    Decoded::Frame frame{image.ImageDesc.Left, image.ImageDesc.Top, image.ImageDesc.Width,
                         image.ImageDesc.Height, control.DelayTime, {}, {}};
    const ColorMapObject* map = image.ImageDesc.ColorMap;
    for (int c = 0; map && c < map->ColorCount; ++c)
      frame.palette.push_back(static_cast<std::uint32_t>(map->Colors[c].Red) << 16 |
                              map->Colors[c].Green << 8 | map->Colors[c].Blue);
    frame.pixels.assign(image.RasterBits, image.RasterBits + frame.width * frame.height);
    decoded.frames.push_back(frame);
  }
  DGifCloseFile(gif, &error);
  return decoded;
}

IndexedFrame blank(int width, int height, std::vector<std::uint32_t> rgb) {
  IndexedFrame frame;
  frame.width = width;
  frame.height = height;
  frame.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  frame.rgb = std::move(rgb);
  return frame;
}

const std::vector<std::uint32_t> kFour = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};

TEST(GifClip, StoresOnlyTheChangedRectangleInTheExactPalette) {
  ClipFile file;
  GifClip clip;
  std::string error;
  ASSERT_TRUE(clip.open(file.path, error)) << error;
  IndexedFrame frame = blank(320, 200, kFour);
  ASSERT_TRUE(clip.add(frame, 0.0));
  frame.pixels[50 * 320 + 10] = 3;
  frame.pixels[52 * 320 + 14] = 2;
  ASSERT_TRUE(clip.add(frame, 0.5));
  ASSERT_TRUE(clip.finish(1.0, error)) << error;

  const Decoded clip_read = decode(file.path);
  EXPECT_EQ(clip_read.width, 320);
  EXPECT_EQ(clip_read.height, 200);
  ASSERT_EQ(clip_read.frames.size(), 2u);
  EXPECT_EQ(clip_read.frames[0].width, 320);
  const Decoded::Frame& change = clip_read.frames[1];
  EXPECT_EQ(change.left, 10);
  EXPECT_EQ(change.top, 50);
  EXPECT_EQ(change.width, 5);
  EXPECT_EQ(change.height, 3);
  EXPECT_EQ(change.pixels[0], 3);
  EXPECT_EQ(change.pixels[2 * 5 + 4], 2);
  EXPECT_EQ(std::vector<std::uint32_t>(change.palette.begin(), change.palette.begin() + 4), kFour);
}

TEST(GifClip, APaletteChangeStoresTheWholeScreenInItsNewColours) {
  ClipFile file;
  GifClip clip;
  std::string error;
  ASSERT_TRUE(clip.open(file.path, error));
  IndexedFrame frame = blank(64, 32, kFour);
  clip.add(frame, 0.0);
  frame.rgb[1] = 0x123456;
  clip.add(frame, 0.1);
  ASSERT_TRUE(clip.finish(0.2, error));
  const Decoded read = decode(file.path);
  ASSERT_EQ(read.frames.size(), 2u);
  EXPECT_EQ(read.frames[1].width, 64);
  EXPECT_EQ(read.frames[1].height, 32);
  EXPECT_EQ(read.frames[1].palette[1], 0x123456u);
}

TEST(GifClip, DelaysKeepTheClipsTimeOverManyFrames) {
  ClipFile file;
  GifClip clip;
  std::string error;
  ASSERT_TRUE(clip.open(file.path, error));
  IndexedFrame frame = blank(16, 16, kFour);
  // A change every 1/30 s for ten seconds: 3.33 hundredths each.
  for (int i = 0; i < 300; ++i) {
    frame.pixels[i % 256] = static_cast<std::uint8_t>(1 + i % 3);
    ASSERT_TRUE(clip.add(frame, i / 30.0));
  }
  ASSERT_TRUE(clip.finish(10.0, error));
  const Decoded read = decode(file.path);
  EXPECT_EQ(read.frames.size(), 300u);
  EXPECT_EQ(read.total_cs(), 1000);
}

TEST(GifClip, ChangesFasterThanPlayersShowAreMergedWithoutLosingTime) {
  ClipFile file;
  GifClip clip;
  std::string error;
  ASSERT_TRUE(clip.open(file.path, error));
  IndexedFrame frame = blank(16, 16, kFour);
  for (int i = 0; i < 100; ++i) {  // 1000 changes a second for 0.1 s
    frame.pixels[i] = 1;
    clip.add(frame, i / 1000.0);
  }
  ASSERT_TRUE(clip.finish(0.1, error));
  const Decoded read = decode(file.path);
  EXPECT_LE(read.frames.size(), 6u);
  EXPECT_NEAR(read.total_cs(), 10, GifClip::kShortestDelayCs);  // the last frame lasts the shortest delay
  for (const auto& written : read.frames) EXPECT_GE(written.delay_cs, GifClip::kShortestDelayCs);
}

TEST(GifClip, TheClipIsAsLargeAsTheLargestModeAndASmallerOneIsShownOnBlack) {
  ClipFile file;
  GifClip clip;
  std::string error;
  ASSERT_TRUE(clip.open(file.path, error));
  IndexedFrame text = blank(640, 400, {0x0000AA, 0xFFFFFF});
  text.pixels.assign(text.pixels.size(), 1);
  clip.add(text, 0.0);
  clip.add(blank(640, 480, kFour), 1.0);
  IndexedFrame small = blank(320, 200, {0x0000AA, 0x00AA00});
  clip.add(small, 2.0);
  ASSERT_TRUE(clip.finish(3.0, error));
  const Decoded read = decode(file.path);
  EXPECT_EQ(read.width, 640);
  EXPECT_EQ(read.height, 480);
  ASSERT_EQ(read.frames.size(), 3u);
  const Decoded::Frame& padded = read.frames[2];
  EXPECT_EQ(padded.width, 640);
  EXPECT_EQ(padded.height, 480);
  EXPECT_EQ(padded.palette[padded.pixels[0]], 0x0000AAu);
  EXPECT_EQ(padded.palette[padded.pixels[400 * 640 + 600]], 0x000000u);
  EXPECT_EQ(read.total_cs(), 300);
}

TEST(GifClip, AFileThatCannotBeCreatedIsReported) {
  GifClip clip;
  std::string error;
  EXPECT_FALSE(clip.open("/nonexistent-directory/clip.gif", error));
  EXPECT_NE(error.find("/nonexistent-directory/clip.gif"), std::string::npos);
}

TEST(GifClip, AFullDiskIsReportedWhenTheClipIsFinished) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  GifClip clip;
  std::string error;
  ASSERT_TRUE(clip.open("/dev/full", error));
  IndexedFrame frame = blank(640, 480, kFour);
  for (int i = 0; i < 10; ++i) {
    frame.pixels.assign(frame.pixels.size(), static_cast<std::uint8_t>(i % 4));
    clip.add(frame, i * 0.1);
  }
  EXPECT_FALSE(clip.finish(1.0, error));
}

}  // namespace
}  // namespace pc::hostlib
