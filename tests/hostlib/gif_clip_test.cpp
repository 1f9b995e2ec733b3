/*
 * Writes clips with GifClip, reads them back with read_gif and compares what a player would show,
 * and for how long, with what was handed over. Each test opens a clip, adds whole screens with
 * rising times in seconds, and finishes it with an end time. GifClip stores just the changes: the
 * smallest rectangle holding them, nothing for a screen that looks the same, and one frame for
 * changes that come too close together. Delays are in hundredths of a second and must add up to
 * the length of the clip. The last tests cover files that cannot be created or written.
 */
#include "gif_clip.h"

#include "gif_read.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "full_disk.h"
#include "temp_dir.h"

namespace pc::hostlib {
namespace {

using testsupport::GifRead;
using testsupport::read_gif;

// A clip written into a file of its own, removed when the test ends.
class ClipFile {
 public:
  // The tests add frames to this directly, between open and finished.
  GifClip clip;
  std::string error;

  // False, with the error, when the file cannot be made.
  bool open() { return clip.open(path_, error); }
  // Finishes the clip at end_s and reads back what it wrote.
  GifRead finished(double end_s) {
    // An ASSERT cannot be used in a function that returns a value, so a failed finish is recorded
    // and the file is still read.
    EXPECT_TRUE(clip.finish(end_s, error)) << error;
    return read_gif(path_);
  }

 private:
  // Must stay ahead of path_, which is built from it: members are initialised in the order they
  // are declared.
  pc::testsupport::TempDir dir_{"gif-clip"};
  std::string path_ = (dir_ / "clip.gif").string();
};

// A screen with every pixel at colour 0. A pixel at (x, y) is pixels[y * width + x], and its value
// is an index into rgb.
IndexedFrame blank(int width, int height, std::vector<std::uint32_t> rgb) {
  IndexedFrame frame;
  frame.width = width;
  frame.height = height;
  frame.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  frame.rgb = std::move(rgb);
  return frame;
}

// Four colours use codes 0 to 3, which leaves code 4 free to mark transparent pixels.
const std::vector<std::uint32_t> kFour = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};

TEST(GifClip, StoresOnlyTheChangedRectangleInTheExactPalette) {
  ClipFile file;
  ASSERT_TRUE(file.open()) << file.error;
  GifClip& clip = file.clip;
  IndexedFrame frame = blank(320, 200, kFour);
  ASSERT_TRUE(clip.add(frame, 0.0));
  // This is (10, 50), and the next change is (14, 52). The smallest rectangle around both spans
  // columns 10 to 14 and rows 50 to 52, so it is 5 wide and 3 high, with the changes at its first
  // and last pixel.
  frame.pixels[50 * 320 + 10] = 3;
  frame.pixels[52 * 320 + 14] = 2;
  ASSERT_TRUE(clip.add(frame, 0.5));

  const GifRead clip_read = file.finished(1.0);
  EXPECT_EQ(clip_read.width, 320);
  EXPECT_EQ(clip_read.height, 200);
  ASSERT_EQ(clip_read.frames.size(), 2u);
  EXPECT_EQ(clip_read.frames[0].width, 320);
  const testsupport::GifFrame& change = clip_read.frames[1];
  EXPECT_EQ(change.left, 10);
  EXPECT_EQ(change.top, 50);
  EXPECT_EQ(change.width, 5);
  EXPECT_EQ(change.height, 3);
  EXPECT_EQ(change.pixels[0], 3);
  EXPECT_EQ(change.pixels[2 * 5 + 4], 2);
  // The rest of the rectangle is left as it was.
  EXPECT_EQ(change.transparent, 4);
  EXPECT_EQ(change.pixels[1], 4);
  // Only the first four entries are compared because the stored table is longer: GIF colour tables
  // come in powers of two, and five codes are in use.
  EXPECT_EQ(std::vector<std::uint32_t>(change.palette.begin(), change.palette.begin() + 4), kFour);
}

TEST(GifClip, APaletteChangeStoresThePixelsItRecoloursInTheNewColours) {
  ClipFile file;
  ASSERT_TRUE(file.open()) << file.error;
  GifClip& clip = file.clip;
  IndexedFrame frame = blank(64, 32, kFour);
  // Colour 1 fills columns 5 to 39 and rows 10 to 19, so recolouring it must store exactly those
  // 35 by 10 pixels although no index changes.
  for (int y = 10; y < 20; ++y)
    for (int x = 5; x < 40; ++x) frame.pixels[y * 64 + x] = 1;
  clip.add(frame, 0.0);
  frame.rgb[1] = 0x123456;
  clip.add(frame, 0.1);
  frame.rgb[2] = 0x654321;  // no pixel shows colour 2: nothing to see
  clip.add(frame, 0.2);
  frame.pixels[0] = 2;  // now one does
  clip.add(frame, 0.25);
  const GifRead read = file.finished(0.3);
  // Four screens give three frames, since the third looked no different. The frame from 0.10 s
  // therefore stays until 0.25 s, and the delays are 10, 15 and 5.
  ASSERT_EQ(read.frames.size(), 3u);
  const auto& recoloured = read.frames[1];
  EXPECT_EQ(recoloured.left, 5);
  EXPECT_EQ(recoloured.top, 10);
  EXPECT_EQ(recoloured.width, 35);
  EXPECT_EQ(recoloured.height, 10);
  EXPECT_EQ(recoloured.palette[1], 0x123456u);
  EXPECT_EQ(recoloured.delay_cs, 15);  // until colour 2 shows
  EXPECT_EQ(read.frames[2].width * read.frames[2].height, 1);
  EXPECT_EQ(read.frames[2].palette[read.frames[2].pixels[0]], 0x654321u);
  EXPECT_EQ(read.total_cs(), 30);
}

// A player's picture after each frame is exactly the screen handed over:
// scattered changes, palette changes, a full 256-colour palette (no code is
// free for transparency) and a mode switch.
TEST(GifClip, EveryFrameShowsExactlyTheScreenItWasGiven) {
  ClipFile file;
  ASSERT_TRUE(file.open()) << file.error;
  GifClip& clip = file.clip;
  std::vector<IndexedFrame> given;
  // No two entries of a palette are equal, so a pixel stored with the wrong index also shows the
  // wrong colour.
  std::vector<std::uint32_t> sixteen, full;
  for (std::uint32_t i = 0; i < 16; ++i) sixteen.push_back(i * 0x0F0F0Fu);
  for (std::uint32_t i = 0; i < 256; ++i) full.push_back(i * 0x010101u);
  IndexedFrame frame = blank(64, 48, sixteen);
  // A fixed seed makes each run the same. The frame count below needs a visible change in every
  // one of the 60 screens, which must not hang on chance.
  unsigned seed = 12345;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int n = 0; n < 60; ++n) {
    if (n == 20) frame = blank(64, 48, full);
    if (n == 40) frame = blank(40, 25, sixteen);
    for (int i = 0; i < 5; ++i)
      frame.pixels[next() % frame.pixels.size()] = static_cast<std::uint8_t>(next() % frame.rgb.size());
    // Moves the colours from entry 1 on by one place and leaves entry 0 alone, so pixels change
    // colour without changing index.
    if (n % 7 == 3) std::rotate(frame.rgb.begin() + 1, frame.rgb.begin() + 2, frame.rgb.end());
    given.push_back(frame);
    // Screens are 5 hundredths apart, far enough that none is merged with the next.
    ASSERT_TRUE(clip.add(frame, n * 0.05));
  }
  const GifRead read = file.finished(3.0);
  ASSERT_EQ(read.frames.size(), given.size());
  for (std::size_t n = 0; n < given.size(); ++n) {
    // The clip keeps the 64 by 48 of its largest mode, so for the 40 by 25 screens the area
    // outside the picture has to be black.
    std::vector<std::uint32_t> expected(static_cast<std::size_t>(read.width) * read.height, 0);
    for (int y = 0; y < given[n].height; ++y)
      for (int x = 0; x < given[n].width; ++x)
        expected[y * read.width + x] = given[n].rgb[given[n].pixels[y * given[n].width + x]];
    EXPECT_EQ(read.shown_after(n), expected) << "after frame " << n;
  }
}

TEST(GifClip, DelaysKeepTheClipsTimeOverManyFrames) {
  ClipFile file;
  ASSERT_TRUE(file.open()) << file.error;
  GifClip& clip = file.clip;
  IndexedFrame frame = blank(16, 16, kFour);
  // A change every 1/30 s for ten seconds: 3.33 hundredths each.
  for (int i = 0; i < 300; ++i) {
    // Every screen differs from the one before, also when the pixels come round again: 256 is not
    // a multiple of 3, so pixel 0 gets 1 at i = 0 and 2 at i = 256.
    frame.pixels[i % 256] = static_cast<std::uint8_t>(1 + i % 3);
    ASSERT_TRUE(clip.add(frame, i / 30.0));
  }
  const GifRead read = file.finished(10.0);
  EXPECT_EQ(read.frames.size(), 300u);
  // Rounding each delay by itself would give 300 times 3, or 900. The fraction has to be carried
  // from frame to frame to reach 1000.
  EXPECT_EQ(read.total_cs(), 1000);
}

TEST(GifClip, ChangesFasterThanPlayersShowAreMergedWithoutLosingTime) {
  ClipFile file;
  ASSERT_TRUE(file.open()) << file.error;
  GifClip& clip = file.clip;
  IndexedFrame frame = blank(16, 16, kFour);
  for (int i = 0; i < 100; ++i) {  // 1000 changes a second for 0.1 s
    frame.pixels[i] = 1;
    clip.add(frame, i / 1000.0);
  }
  const GifRead read = file.finished(0.1);
  // With a shortest delay of 2 hundredths, 0.1 s has room for five frames, so the hundred changes
  // must be merged; the limit leaves one to spare.
  EXPECT_LE(read.frames.size(), 6u);
  EXPECT_EQ(read.total_cs(), 10);
  for (const auto& written : read.frames) EXPECT_GE(written.delay_cs, GifClip::kShortestDelayCs);
}

TEST(GifClip, TheClipIsAsLargeAsTheLargestModeAndASmallerOneIsShownOnBlack) {
  ClipFile file;
  ASSERT_TRUE(file.open()) << file.error;
  GifClip& clip = file.clip;
  IndexedFrame text = blank(640, 400, {0x0000AA, 0xFFFFFF});
  text.pixels.assign(text.pixels.size(), 1);
  clip.add(text, 0.0);
  clip.add(blank(640, 480, kFour), 1.0);
  // Colour 0 is blue here and the palette holds no black, so the area around the picture cannot
  // simply be filled with index 0.
  IndexedFrame small = blank(320, 200, {0x0000AA, 0x00AA00});
  clip.add(small, 2.0);
  const GifRead read = file.finished(3.0);
  EXPECT_EQ(read.width, 640);
  // The first screen is only 400 high, so the size cannot be taken from it; the largest of all the
  // modes counts.
  EXPECT_EQ(read.height, 480);
  ASSERT_EQ(read.frames.size(), 3u);
  const testsupport::GifFrame& padded = read.frames[2];
  EXPECT_EQ(padded.width, 640);
  EXPECT_EQ(padded.height, 480);
  EXPECT_EQ(padded.palette[padded.pixels[0]], 0x0000AAu);
  // Column 600 of row 400 lies outside the 320 by 200 picture, which sits unscaled in the top left
  // corner.
  EXPECT_EQ(padded.palette[padded.pixels[400 * 640 + 600]], 0x000000u);
  EXPECT_EQ(read.total_cs(), 300);
}

// A clip that ends less than the shortest delay after its last change
// still lasts exactly as long: the time comes off the frame before, or the
// last change is merged into it when that one cannot spare it.
TEST(GifClip, TheLastFrameLastsTheShortestDelayWithoutLengtheningTheClip) {
  // In the second row the last change has 1 hundredth left, so the frame before gives up one of
  // its 49. In the third that frame has only 2 itself, so the two become one frame of 3. In the
  // fourth the last change comes at the very end and takes 2 from the 50 before it.
  const struct {
    double second_s, third_s, end_s;
    std::vector<int> delays;
  } cases[] = {
      {0.50, 0.80, 1.00, {50, 30, 20}},
      {0.50, 0.99, 1.00, {50, 48, 2}},
      {0.97, 0.99, 1.00, {97, 3}},
      {0.50, 1.00, 1.00, {50, 48, 2}},
  };
  for (const auto& c : cases) {
    ClipFile file;
    ASSERT_TRUE(file.open()) << file.error;
    GifClip& clip = file.clip;
    IndexedFrame frame = blank(16, 16, kFour);
    clip.add(frame, 0.0);
    frame.pixels[1] = 1;
    clip.add(frame, c.second_s);
    frame.pixels[2] = 2;
    clip.add(frame, c.third_s);
    const GifRead read = file.finished(c.end_s);
    std::vector<int> delays;
    for (const auto& written : read.frames) delays.push_back(written.delay_cs);
    EXPECT_EQ(delays, c.delays) << c.second_s << " " << c.third_s;
    // What the clip ends on is the last change.
    EXPECT_EQ(read.shown_after(read.frames.size() - 1)[2], kFour[2]);
  }
}

TEST(GifClip, AFileThatCannotBeCreatedIsReported) {
  GifClip clip;
  std::string error;
  EXPECT_FALSE(clip.open("/nonexistent-directory/clip.gif", error));
  EXPECT_NE(error.find("/nonexistent-directory/clip.gif"), std::string::npos);
}

TEST(GifClip, AFullDiskIsReportedWhenTheClipIsFinished) {
  const testsupport::TempDir dir("gif-full");
  GifClip clip;
  std::string error;
  // Set before the clip is opened, so it holds for everything the clip writes.
  const testsupport::FileSizeLimit full(4096);
  ASSERT_TRUE(clip.open((dir / "clip.gif").string(), error)) << error;
  IndexedFrame frame = blank(640, 480, kFour);
  // Every pixel changes each time, so all ten screens are stored whole and together outgrow the
  // limit. The results of add are ignored on purpose: the failure has to come out of finish.
  for (int i = 0; i < 10; ++i) {
    frame.pixels.assign(frame.pixels.size(), static_cast<std::uint8_t>(i % 4));
    clip.add(frame, i * 0.1);
  }
  EXPECT_FALSE(clip.finish(1.0, error));
}

TEST(GifClip, OnlyARegularFileIsTaken) {
  GifClip clip;
  std::string error;
  // A device can be opened for writing like a file, so a successful open is not enough; the kind
  // of file has to be checked too.
  EXPECT_FALSE(clip.open("/dev/null", error));
  EXPECT_EQ(error, "cannot create /dev/null: not a regular file");
}

}  // namespace
}  // namespace pc::hostlib
