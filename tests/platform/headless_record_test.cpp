// Recording in the headless host: the screen looked at once a display
// frame of virtual time, a frame whenever it changed, delays on the
// virtual clock, and the clip finished however the recording ends.
#include <filesystem>

#include "gif_read.h"
#include "temp_dir.h"
#include "machine_fixture.h"

namespace {

using pc::testsupport::read_gif;

class HeadlessRecord : public MachineTest {
 protected:
  void TearDown() override {
    machine.detach();  // finishes a recording still open before its directory goes
  }
  pc::testsupport::TempDir dir{"headless-record"};
  std::string clip = (dir / "clip.gif").string();

  // The screen as colours, as a clip shows it.
  static std::vector<std::uint32_t> shown_now() {
    const pc::ScreenView view = pc::screen();
    std::vector<std::uint32_t> colours(static_cast<std::size_t>(view.width) * view.height);
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = view.rgb[view.pixels[i]];
    return colours;
  }
};

TEST_F(HeadlessRecord, EachChangeIsAFrameLastingUntilTheNextOnTheVirtualClock) {
  start("record " + clip + "\nwait 2000\nstoprecord\nwait 3600000");
  enter_graphics();
  pc::run_program([] {
    for (int poll = 1; poll <= 3000; ++poll) {
      pc::kbhit();
      if (poll % 100 == 0) pc::putpixel(poll / 100, 0, 15);  // every tenth of a second
    }
    return 0;
  });
  const auto read = read_gif(clip);
  EXPECT_EQ(read.width, 640);
  EXPECT_EQ(read.height, 480);
  // The screen as recording began, then the 19 pixels drawn before it stopped.
  ASSERT_EQ(read.frames.size(), 20u);
  EXPECT_EQ(read.total_cs(), 200);
  EXPECT_EQ(read.frames[0].width, 640);
  for (std::size_t i = 1; i < read.frames.size(); ++i) {
    const auto& frame = read.frames[i];
    EXPECT_EQ(frame.left, static_cast<int>(i));
    EXPECT_EQ(frame.top, 0);
    EXPECT_EQ(frame.width * frame.height, 1);
    EXPECT_EQ(frame.palette.at(frame.pixels[0]), 0xFFFFFFu);
    if (i + 1 < read.frames.size()) {
      EXPECT_EQ(frame.delay_cs, 10) << i;
    }
  }
}

TEST_F(HeadlessRecord, ChangesFasterThanTheDisplayAreSampledAndNoneIsLost) {
  start("record " + clip + "\nwait 1000\nstoprecord\nwait 3600000");
  enter_graphics();
  pc::run_program([] {
    for (int poll = 0; poll < 500; ++poll) {  // a pixel every poll for half a second
      pc::kbhit();
      pc::putpixel(poll % 640, 100 + poll / 640, 1 + poll % 15);
    }
    for (int poll = 0; poll < 1000; ++poll) pc::kbhit();
    return 0;
  });
  const auto read = read_gif(clip);
  // At most one frame a display frame (60 a second).
  EXPECT_GE(read.frames.size(), 20u);
  EXPECT_LE(read.frames.size(), 32u);
  EXPECT_EQ(read.total_cs(), 100);
  EXPECT_EQ(read.shown_after(read.frames.size() - 1), shown_now());
}

TEST_F(HeadlessRecord, AModeSwitchIsRecordedAndTheClipIsAsLargeAsTheLargestMode) {
  start("record " + clip + "\nwait 300\nstoprecord\nwait 3600000");
  pc::run_program([this] {
    for (int poll = 0; poll < 100; ++poll) pc::kbhit();
    enter_graphics();
    pc::putpixel(5, 5, 14);
    for (int poll = 0; poll < 100; ++poll) pc::kbhit();
    pc::restorecrtmode();
    for (int poll = 0; poll < 200; ++poll) pc::kbhit();
    return 0;
  });
  const auto read = read_gif(clip);
  EXPECT_EQ(read.width, 640);
  EXPECT_EQ(read.height, 480);
  ASSERT_EQ(read.frames.size(), 3u);
  EXPECT_EQ(read.frames[0].height, 400);  // text in the 8x16 font
  EXPECT_EQ(read.frames[1].height, 480);
  EXPECT_EQ(read.frames[2].height, 480);  // text again, on black below
  // Each switch is seen at the display frame after it, 1/60 s later at most.
  EXPECT_EQ(read.frames[0].delay_cs, 12);
  EXPECT_EQ(read.frames[1].delay_cs, 10);
  EXPECT_EQ(read.total_cs(), 30);
}

TEST_F(HeadlessRecord, AChangeIsRecordedAtOnceWhenTheProgramWaitsForAKey) {
  start("record " + clip + "\nwait 5000\nstoprecord\nkey k");
  enter_graphics();
  pc::run_program([] {
    for (int poll = 0; poll < 250; ++poll) pc::kbhit();
    pc::putpixel(1, 1, 2);
    EXPECT_EQ(pc::getch(), 'k');  // the wait passes at once
    return 0;
  });
  const auto read = read_gif(clip);
  ASSERT_EQ(read.frames.size(), 2u);
  EXPECT_EQ(read.frames[0].delay_cs, 25);
  EXPECT_EQ(read.frames[1].delay_cs, 475);
}

TEST_F(HeadlessRecord, TheProgramsEndFinishesTheClip) {
  start("record " + clip + "\nwait 1000");
  enter_graphics();
  pc::run_program([] {
    for (int poll = 0;; ++poll) {
      pc::kbhit();
      if (poll % 10 == 0) pc::putpixel(poll / 10 % 640, 7, 3);
    }
    return 0;
  });
  const auto read = read_gif(clip);
  EXPECT_GT(read.frames.size(), 30u);
  EXPECT_EQ(read.total_cs(), 100);
}

TEST_F(HeadlessRecord, RecordingAgainStartsANewClipAndTheFirstIsComplete) {
  const std::string second = (dir / "second.gif").string();
  start("record " + clip + "\nwait 500\nrecord " + second + "\nwait 500\nstoprecord\nwait 3600000");
  enter_graphics();
  pc::run_program([] {
    for (int poll = 0; poll < 1500; ++poll) {
      pc::kbhit();
      if (poll % 50 == 0) pc::putpixel(poll / 50, 9, 4);
    }
    return 0;
  });
  EXPECT_EQ(read_gif(clip).total_cs(), 50);
  EXPECT_EQ(read_gif(second).total_cs(), 50);
}

}  // namespace
