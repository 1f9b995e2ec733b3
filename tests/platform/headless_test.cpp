// The headless host: virtual time, waits, the end of the script, program
// exit, speaker log and dumps.
#include <filesystem>

#include "headless_run.h"
#include "machine_fixture.h"
#include "pc/bios.h"
#include "pc/system.h"

namespace {

using Headless = MachineTest;
using pc::testsupport::TempDir;

// The script's "pace 100" overrides the 18 polls a second passed to start(), making each poll 1000
// / 100 = 10 ms. The final wait keeps the script from ending, and so closing the program, while
// the later polls are counted.
TEST_F(Headless, EachPollIsOnePaceIntervalOfVirtualTime) {
  start("pace 100\npolls 50\nwait 5000", pc::Adapter::VGA, true, 18);
  pc::run_program([] {
    EXPECT_EQ(pc::millis(), 0u);
    EXPECT_EQ(pc::time_of_day(), pc::HeadlessHost::start_time_of_day);
    for (int i = 0; i < 50; ++i) pc::kbhit();
    // 50 polls of 10 ms are 500 ms; the next 100 add 1000 ms. The time of day counts whole
    // seconds, so 1500 ms moves it on by 1.
    EXPECT_EQ(pc::millis(), 500u);
    for (int i = 0; i < 100; ++i) pc::kbhit();
    EXPECT_EQ(pc::millis(), 1500u);
    EXPECT_EQ(pc::time_of_day(), pc::HeadlessHost::start_time_of_day + 1);
    return 0;
  });
}

// Two waits of the largest accepted length plus 10 ms come to 4294967304 ms, which is 2^32 + 8.
// The 32-bit millisecond count wraps to 8, while the time of day must not wrap with it: it gains
// 4294967304 / 1000 = 4294967 whole seconds.
TEST_F(Headless, TheMillisecondClockWrapsAfterFortyNineDays) {
  start("wait 2147483647\nwait 2147483647\nwait 10\nkey k");
  pc::run_program([] {
    EXPECT_EQ(pc::getch(), 'k');  // every wait passes at once
    EXPECT_EQ(pc::millis(), 8u);  // 2^32 + 8 milliseconds
    EXPECT_EQ(pc::time_of_day(), pc::HeadlessHost::start_time_of_day + 4294967);
    return 0;
  });
}

// With no pace command the rate given to start() holds: 40 polls a second is 25 ms each, so 40
// polls make 1000 ms.
TEST_F(Headless, TheProgramsOwnPaceIsTheDefault) {
  start("wait 100000", pc::Adapter::VGA, true, 40);
  pc::run_program([] {
    for (int i = 0; i < 40; ++i) pc::kbhit();
    EXPECT_EQ(pc::millis(), 1000u);
    return 0;
  });
}

TEST_F(Headless, AWaitPassesAtOnceWhileTheProgramWaitsForAKey) {
  start("wait 2500\nkey k");
  pc::run_program([] {
    EXPECT_EQ(pc::getch(), 'k');
    // The wait takes no polls, yet its full length is still added to the virtual clock.
    EXPECT_EQ(pc::millis(), 2500u);
    return 0;
  });
}

// The loop has no way out of its own, so run_program() returns only because the script ends. That
// gives status 0, not the 3 below the loop. The results are captured by reference to outlive the
// closed program.
TEST_F(Headless, TheEndOfTheScriptClosesTheProgramAfterItsLastKey) {
  start("polls 10\nkey q");
  int polls = 0;
  bool saw_q = false;
  const int status = pc::run_program([&] {
    for (;;) {
      ++polls;
      if (pc::kbhit() && pc::getch() == 'q') saw_q = true;
    }
    return 3;
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(saw_q);
  EXPECT_LT(polls, 20);
}

// pc::exit() has to unwind the program's stack, unlike std::exit(), which leaves automatic objects
// undestroyed. The status must reach both run_program()'s caller and the host.
TEST_F(Headless, ExitEndsTheProgramWithItsStatusAndRunsDestructors) {
  struct Flag {
    bool* set;
    ~Flag() { *set = true; }
  };
  bool destroyed = false;
  const int status = pc::run_program([&] {
    Flag flag{&destroyed};
    pc::exit(4);
    return 1;
  });
  EXPECT_EQ(status, 4);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(machine.host().exit_status(), 4);
}

// At the default pace a poll is 1 ms. The first poll opens the log, so 440 starts at 1, 880 at 1 +
// 250 = 251, and silence, written as frequency 0, at 501.
TEST_F(Headless, SpeakerLogRecordsStartsAndStopsInVirtualTime) {
  const TempDir dir("speaker");
  const auto log = dir / "tones.txt";
  start("speakerlog " + log.string() + "\nwait 1000");
  pc::run_program([] {
    pc::kbhit();  // the log starts here
    pc::sound(440);
    for (int i = 0; i < 250; ++i) pc::kbhit();
    pc::sound(440);  // no change, no record
    pc::sound(10);   // too low for the timer: ignored
    pc::sound(880);
    for (int i = 0; i < 250; ++i) pc::kbhit();
    pc::nosound();
    return 0;
  });
  EXPECT_EQ(pc::testsupport::read_file(log), "1 440\n251 880\n501 0\n");
}

TEST_F(Headless, DumpsTextAndGraphicsScreens) {
  const TempDir dir("dumps");
  const auto text = dir / "screen.txt", picture = dir / "screen.png";
  // The text dump is taken at the first kbhit(), before initgraph() replaces the screen; "polls 1"
  // holds the picture back until the second, when the pixels are drawn.
  start("dump " + text.string() + "\npolls 1\ndump " + picture.string());
  pc::run_program([] {
    pc::printf("Caf\x82 au lait   \n  second");
    pc::kbhit();
    int driver = pc::DETECT, mode = 0;
    pc::initgraph(&driver, &mode, "");
    pc::setpalette(2, 63);
    pc::putpixel(639, 479, 2);
    pc::putpixel(0, 0, 9);
    pc::kbhit();
    return 0;
  });
  const auto lines = pc::testsupport::read_text_dump(text);
  ASSERT_EQ(lines.size(), 25u);
  // Byte 0x82 is é in the PC character set and comes out as UTF-8. Trailing blanks are dropped,
  // leading ones kept, and empty rows still get a line, so there are 25.
  EXPECT_EQ(lines[0], "Café au lait");
  EXPECT_EQ(lines[1], "  second");
  EXPECT_EQ(lines[24], "");
  const auto image = pc::testsupport::read_png(picture);
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 480);
  ASSERT_EQ(image.palette.size(), 16u);
  EXPECT_EQ(image.at(639, 479), 2);
  EXPECT_EQ(image.at(0, 0), 9);
  // The image stores colour numbers, so the pixel stays 2 while setpalette() changes only what
  // entry 2 looks like.
  EXPECT_EQ(image.palette[2], 0xFFFFFFu);
  EXPECT_EQ(image.palette[9], 0x5555FFu);
  EXPECT_EQ(image.count(0), 640 * 480 - 2);
}

// The script moves on inside any of the program's calls that reach the
// host: after a key, a mouse read comes before the next keyboard test.
TEST_F(Headless, ADumpAfterAKeyIsTakenAtTheNextMouseReadWhenThatComesFirst) {
  const TempDir dir("dump-at-mouse");
  start("key x\ndump " + (dir / "screen.txt").string());
  pc::run_program([] {
    EXPECT_EQ(pc::getch(), 'x');
    pc::printf("read the key");
    pc::REGPACK registers{};
    registers.ax = 3;
    // This read reaches the host, which takes the dump here, before the second printf(). Left
    // until kbhit(), the dump would hold both texts.
    pc::intr(pc::MOUSE_INTERRUPT, &registers);
    pc::printf(", then the mouse");
    pc::kbhit();
    return 0;
  });
  const auto lines = pc::testsupport::read_text_dump(dir / "screen.txt");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "read the key");
}

// Works without run_program(): finish() carries out the commands left over. The unread key does
// not hold up the dump after it, and it stays available to the program afterwards.
TEST_F(Headless, FinishRunsTheRestOfTheScript) {
  const TempDir dir("finish");
  start("wait 500\nkey a\ndump " + (dir / "end.txt").string());
  pc::printf("drawn in-process");
  machine.host().finish();
  EXPECT_TRUE(machine.host().script_done());
  EXPECT_EQ(pc::testsupport::read_text_dump(dir / "end.txt")[0], "drawn in-process");
  EXPECT_TRUE(pc::key_available());
}

}  // namespace
