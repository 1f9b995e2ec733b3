/*
 * Drives a HotkeyRecording with clock values, pictures and change numbers chosen by each test,
 * then reads the saved GIF back to check its frames and delays. A first toggle starts a recording,
 * presented feeds it, and a second toggle or finish closes the file and returns a note. The tests
 * find the file by cutting the six characters of "saved " off that note.
 */
#include "hotkey_recording.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <vector>

#include "gif_read.h"
#include "temp_dir.h"
#include "test_screens.h"

namespace pc::hostlib {
namespace {

using testsupport::read_gif;

// The view refers to pixels held here, so a Screen has to outlive the views taken from it.
struct Screen {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(320 * 200, 0);
  ScreenView view() {
    return testscreens::graphics_screen(ScreenKind::Graphics256, 320, 200, pixels, 256);
  }
};

TEST(HotkeyRecording, RecordsEachPresentedChangeIntoAFileNamedLikeAScreenshot) {
  testsupport::TempDir dir("hotkey-recording");
  // The folder is made when the first recording goes into it.
  HotkeyRecording recording("zolt", (dir / "Pictures/dospc").string());
  Screen screen;
  EXPECT_EQ(recording.toggle(screen.view(), 7, 10.0), "");
  EXPECT_TRUE(recording.recording());
  EXPECT_EQ(recording.status(10.0), "recording 0:00");
  // 65.5 seconds have passed since the start at 10.0; the fraction is dropped, giving 1:05. The
  // next check, 3725 seconds in, is one hour, two minutes and five seconds, and shows the hours
  // field.
  EXPECT_EQ(recording.status(75.5), "recording 1:05");
  EXPECT_EQ(recording.status(10.0 + 3725), "recording 1:02:05");
  recording.presented(screen.view(), 7, 10.5);  // presented again, nothing changed
  screen.pixels[5] = 200;
  recording.presented(screen.view(), 8, 11.0);
  const std::string note = recording.toggle(screen.view(), 8, 12.0);
  EXPECT_FALSE(recording.recording());
  EXPECT_EQ(recording.status(12.0), "");
  const std::string folder = (dir / "Pictures/dospc/").string();
  ASSERT_EQ(note.rfind("saved " + folder, 0), 0u) << note;
  ASSERT_TRUE(std::regex_match(note.substr(6 + folder.size()), std::regex("zolt-[0-9]{8}-[0-9]{6}\\.gif"))) << note;
  const auto clip = read_gif(note.substr(6));
  // The first picture lasts from 10.0 to 11.0 and the second from 11.0 to the stop at 12.0, so
  // each is 100 hundredths. The repeat at 10.5 carried the same number 7 and added no frame.
  ASSERT_EQ(clip.frames.size(), 2u);
  EXPECT_EQ(clip.frames[0].delay_cs, 100);
  EXPECT_EQ(clip.frames[1].delay_cs, 100);
  EXPECT_EQ(clip.width, 320);
}

TEST(HotkeyRecording, NeverWritesOverAnEarlierRecording) {
  testsupport::TempDir dir("hotkey-recording");
  HotkeyRecording recording("velko3", dir.path().string());
  Screen screen;
  std::vector<std::string> notes;
  for (int i = 0; i < 3; ++i) {
    recording.toggle(screen.view(), 1, i);
    // The loop takes far less than a second of real time as a rule, so a time stamp alone would
    // not keep the three names apart.
    notes.push_back(recording.toggle(screen.view(), 1, i + 0.5));
  }
  EXPECT_NE(notes[0], notes[1]);
  EXPECT_NE(notes[1], notes[2]);
  for (const std::string& note : notes) EXPECT_EQ(read_gif(note.substr(6)).frames.size(), 1u);
}

TEST(HotkeyRecording, FinishingCompletesARunningRecordingAndSaysNothingOtherwise) {
  testsupport::TempDir dir("hotkey-recording");
  HotkeyRecording recording("quorimax", dir.path().string());
  Screen screen;
  EXPECT_EQ(recording.finish(1.0), "");
  recording.toggle(screen.view(), 1, 1.0);
  const std::string note = recording.finish(3.0);
  EXPECT_EQ(note.rfind("saved " + (dir / "quorimax-").string(), 0), 0u) << note;
  EXPECT_EQ(read_gif(note.substr(6)).total_cs(), 200);
  EXPECT_FALSE(recording.recording());
}

TEST(HotkeyRecording, AFileThatCannotBeMadeIsNoted) {
  testsupport::TempDir dir("hotkey-recording");
  // A plain file standing where a parent folder is needed makes creating the folder fail whatever
  // the user's permissions.
  std::ofstream(dir / "file") << "a file where the folder would go";
  HotkeyRecording recording("zolt", (dir / "file/dospc").string());
  Screen screen;
  const std::string note = recording.toggle(screen.view(), 1, 0);
  EXPECT_EQ(note.rfind("could not write " + (dir / "file/dospc/zolt-").string(), 0), 0u) << note;
  EXPECT_FALSE(recording.recording());
}

}  // namespace
}  // namespace pc::hostlib
