// Clips of zolt and velko3 recorded by their headless builds: the size, the
// frames, the exact colours and the time they cover, and the same file from
// the same script.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "gif_read.h"
#include "headless_run.h"

namespace {

using pc::testsupport::colours_of;
using pc::testsupport::GifRead;
using pc::testsupport::read_gif;
using pc::testsupport::read_png;
using pc::testsupport::Scenario;

// How many frames bring colours of their own: a palette change is a new
// local colour table (its first 16 entries; a 17th may be the transparent
// code).
int palette_changes(const GifRead& clip) {
  int count = 0;
  for (std::size_t i = 1; i < clip.frames.size(); ++i) {
    const auto& before = clip.frames[i - 1].palette;
    const auto& after = clip.frames[i].palette;
    count += !std::equal(after.begin(), after.begin() + 16, before.begin());
  }
  return count;
}

// The clip a run recorded: both programs draw on the 640 x 480 screen, and
// the clip takes its size.
GifRead recorded_clip(const Scenario& run) {
  GifRead clip = read_gif(run.dir / "clip.gif");
  EXPECT_EQ(clip.width, 640);
  EXPECT_EQ(clip.height, 480);
  return clip;
}

// Trails with the palette spinning, then the help screen (text mode).
const char* kZoltScript =
    "key Space\n"
    "wait 1000\n"
    "dump start.png\n"
    "record clip.gif\n"
    "wait 3000\n"
    "key h\n"
    "wait 1000\n"
    "stoprecord\n";

TEST(Recording, ZoltsTrailsSpinAndHelpScreenAreRecordedInTheirOwnColours) {
  const Scenario zolt("record-zolt", ZOLT_HEADLESS, kZoltScript);
  ASSERT_EQ(zolt.result.exit_status, 0) << zolt.result.output;
  const GifRead clip = recorded_clip(zolt);
  EXPECT_EQ(clip.total_cs(), 400);  // four seconds of virtual time
  // Trails change the screen at every display frame; changes 1/60 s apart
  // round to delays of 2 and 3 hundredths.
  EXPECT_GT(clip.frames.size(), 100u);
  EXPECT_LE(clip.frames.size(), 3u * 60 + 2);
  // The clip begins with exactly the screen the dump shows.
  EXPECT_EQ(clip.shown_after(0), colours_of(read_png(zolt.dir / "start.png")));
  EXPECT_GT(palette_changes(clip), 5);
  // The help screen, in text mode, shown on black below its 400 lines for
  // the last second.
  const auto& help = clip.frames.back();
  EXPECT_EQ(help.width, 640);
  EXPECT_EQ(help.height, 480);
  EXPECT_GE(help.delay_cs, 99);
  const auto shown = clip.shown_after(clip.frames.size() - 1);
  for (int x = 0; x < 640; ++x) EXPECT_EQ(shown[static_cast<std::size_t>(450) * 640 + x], 0u);
  int lit = 0;
  for (std::size_t i = 0; i < 640 * 400; ++i) lit += shown[i] != 0;
  EXPECT_GT(lit, 1000);
}

// The curves traced with a colour ramp, then paused (Space).
const char* kVelko3Script =
    "wait 100\n"
    "key Space\n"
    "wait 1000\n"
    "dump start.png\n"
    "record clip.gif\n"
    "wait 5000\n"
    "key Space\n"
    "wait 1000\n"
    "dump end.png\n"
    "stoprecord\n";

TEST(Recording, Velko3sCurvesAndColourRampsAreRecordedExactly) {
  const Scenario velko3("record-velko3", VELKO3_HEADLESS, kVelko3Script);
  ASSERT_EQ(velko3.result.exit_status, 0) << velko3.result.output;
  const GifRead clip = recorded_clip(velko3);
  // Six seconds, and the moment velko3 takes to read the key.
  EXPECT_GE(clip.total_cs(), 600);
  EXPECT_LE(clip.total_cs(), 602);
  EXPECT_GT(clip.frames.size(), 100u);
  EXPECT_LE(clip.frames.size(), 6u * 60 + 2);
  // It begins and ends with exactly the screens the dumps show: every
  // change in between reached the file.
  EXPECT_EQ(clip.shown_after(0), colours_of(read_png(velko3.dir / "start.png")));
  EXPECT_EQ(clip.shown_after(clip.frames.size() - 1), colours_of(read_png(velko3.dir / "end.png")));
  EXPECT_GE(palette_changes(clip), 1);
  // Most frames store only the part of the curve drawn since the last one.
  int small = 0;
  for (const auto& frame : clip.frames) small += frame.width * frame.height < 640 * 480 / 4;
  EXPECT_GT(small, static_cast<int>(clip.frames.size()) * 3 / 4);
}

TEST(Recording, TheSameScriptGivesTheSameFile) {
  const struct {
    const char* binary;
    const char* script;
  } cases[] = {{ZOLT_HEADLESS, kZoltScript}, {VELKO3_HEADLESS, kVelko3Script}};
  for (const auto& c : cases) {
    const Scenario first("record-first", c.binary, c.script);
    const Scenario second("record-second", c.binary, c.script);
    const std::string clip = first.file("clip.gif");
    EXPECT_GT(clip.size(), 10000u) << c.binary;
    EXPECT_TRUE(clip == second.file("clip.gif")) << c.binary;
  }
}

TEST(Recording, TheEndOfTheProgramFinishesTheClip) {
  const Scenario zolt("record-end", ZOLT_HEADLESS, "key Space\nrecord clip.gif\nwait 2000\n");
  ASSERT_EQ(zolt.result.exit_status, 0) << zolt.result.output;
  const GifRead clip = read_gif(zolt.dir / "clip.gif");
  EXPECT_GT(clip.frames.size(), 10u);
  EXPECT_EQ(clip.total_cs(), 200);
}

TEST(Recording, AClipThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
  const Scenario zolt("record-fail", ZOLT_HEADLESS,
                      "record missing/clip.gif\nkey Space\nwait 100\nstoprecord\ndump title.txt\n");
  EXPECT_EQ(zolt.result.exit_status, 0);
  EXPECT_NE(zolt.result.output.find("script line 1: cannot create missing/clip.gif"), std::string::npos)
      << zolt.result.output;
  EXPECT_NE(zolt.result.output.find("script line 4: not recording"), std::string::npos)
      << zolt.result.output;
  EXPECT_TRUE(zolt.has("title.txt"));
}

}  // namespace
