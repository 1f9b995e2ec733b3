// The mouse driver's rules: reset, the show counter, coordinates of each
// mode, setting the position, and presses that come and go between reads.
#include "machine_fixture.h"

namespace {

using Mouse = MachineTest;

// Calls the driver as a DOS program does, with the function number in AX and arguments in CX and
// DX, and returns the registers as the interrupt left them. Functions used here: 0 reset, 1 show,
// 2 hide, 3 read, 4 set position.
pc::REGPACK call(int function, int cx = 0, int dx = 0) {
  pc::REGPACK registers{};
  registers.ax = static_cast<std::uint16_t>(function);
  registers.cx = static_cast<std::uint16_t>(cx);
  registers.dx = static_cast<std::uint16_t>(dx);
  pc::intr(pc::MOUSE_INTERRUPT, &registers);
  return registers;
}

TEST_F(Mouse, ResetReportsTwoButtonsAndHidesTheCentredPointer) {
  ASSERT_EQ(enter_graphics(), pc::grOk);
  const pc::REGPACK reset = call(0);
  EXPECT_EQ(reset.ax, 0xFFFF);
  EXPECT_EQ(reset.bx, 2);
  EXPECT_FALSE(pc::mouse().pointer_visible);
  const pc::REGPACK read = call(3);
  // The centre of the 640 x 480 mode entered above.
  EXPECT_EQ(read.cx, 320);
  EXPECT_EQ(read.dx, 240);

  start(idle_script, pc::Adapter::VGA, false);
  EXPECT_EQ(call(0).ax, 0) << "no mouse";
  EXPECT_FALSE(pc::mouse().present);
}

// The pointer shows only while the counter is 0, and reset leaves it at -1. The calls here take it
// through 0, 0, -1, -2, -1 and 0; if the second show had counted up to 1, the first hide would
// leave the pointer visible.
TEST_F(Mouse, ShowAndHideKeepACounter) {
  call(0);
  call(1);
  EXPECT_TRUE(pc::mouse().pointer_visible);
  call(1);  // never above zero
  call(2);
  EXPECT_FALSE(pc::mouse().pointer_visible);
  call(2);
  call(1);
  EXPECT_FALSE(pc::mouse().pointer_visible) << "two hides need two shows";
  call(1);
  EXPECT_TRUE(pc::mouse().pointer_visible);
}

TEST_F(Mouse, PositionsAreInTheModesMouseCoordinates) {
  ASSERT_EQ(enter_graphics(), pc::grOk);
  pc::set_mouse_position(123, 456);
  EXPECT_EQ(call(3).cx, 123);
  EXPECT_EQ(call(3).dx, 456);
  pc::set_mouse_position(900, -5);  // kept on the screen
  EXPECT_EQ(call(3).cx, 639);
  EXPECT_EQ(call(3).dx, 0);

  pc::REGPACK registers{};
  // Video function 0 with mode 0x13, the 320 x 200 one.
  registers.ax = 0x0013;
  pc::intr(pc::VIDEO_INTERRUPT, &registers);
  pc::set_mouse_position(100, 50);
  EXPECT_EQ(call(3).cx, 200) << "320-wide modes count 0-639";
  // The driver's x is twice the grid's in this mode, so setting halves it and drops the remainder:
  // 301 becomes 150. The y value is not scaled.
  call(4, 301, 20);
  EXPECT_EQ(pc::mouse().x, 150);
  EXPECT_EQ(pc::mouse().y, 20);

  pc::restorecrtmode();
  pc::set_mouse_position(8 * 10, 8 * 3);  // column 10, row 3
  EXPECT_EQ(call(3).cx, 80);
  EXPECT_EQ(call(3).dx, 24);
}

// Each position set by the program raises the generation by one, so a change can be noticed by
// comparing counts.
TEST_F(Mouse, SettingThePositionTellsTheHost) {
  ASSERT_EQ(enter_graphics(), pc::grOk);
  const std::uint64_t before = pc::mouse_warp_generation();
  call(4, 10, 20);
  EXPECT_EQ(pc::mouse_warp_generation(), before + 1);
  EXPECT_EQ(pc::mouse().x, 10);
  EXPECT_EQ(pc::mouse().y, 20);
}

// A press is remembered until a read reports it, so a quick click between two reads is not lost.
// Once reported, a released button reads as up, while a held one goes on reading as down.
TEST_F(Mouse, APressBetweenTwoReadsReadsAsDownOnce) {
  call(0);
  pc::set_mouse_buttons(1);
  pc::set_mouse_buttons(0);
  EXPECT_EQ(call(3).bx, 1);
  EXPECT_EQ(call(3).bx, 0);
  pc::set_mouse_buttons(2);
  EXPECT_EQ(call(3).bx, 2);
  EXPECT_EQ(call(3).bx, 2) << "still held";
  pc::set_mouse_buttons(3);
  EXPECT_EQ(call(3).bx, 3);
  const std::size_t reads = pc::mouse_reads();
  call(3);
  EXPECT_EQ(pc::mouse_reads(), reads + 1);
}

// The first read sees the right button, value 2, and only then may the script release it. The
// polls around each read give the script its chance to move on.
TEST_F(Mouse, ScriptedClickHoldsUntilTheProgramReads) {
  start("click right 40 30\nwait 1000");
  std::vector<int> buttons;
  pc::run_program([&] {
    call(0);
    for (int i = 0; i < 3; ++i) {
      pc::kbhit();
      buttons.push_back(call(3).bx);
      pc::kbhit();
    }
    EXPECT_EQ(pc::mouse().x, 40);
    return 0;
  });
  EXPECT_EQ(buttons, (std::vector<int>{2, 0, 0}));
}

// The click is held for 1000 polls and then dropped, so the key behind it still arrives and ends
// the loop. The upper bound leaves little room for extra delay.
TEST_F(Mouse, AClickTheProgramNeverReadsIsGivenUpOnSoonAndSaysSo) {
  start("# a program that never reads the mouse\nclick left\nkey q");
  long polls = 0;
  ::testing::internal::CaptureStderr();
  pc::run_program([&] {
    for (;;) {
      ++polls;
      if (pc::kbhit() && pc::getch() == 'q') return 0;
    }
  });
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_GT(polls, 1000);
  EXPECT_LT(polls, 1100);
  EXPECT_EQ(pc::mouse_reads(), 0u);
  EXPECT_EQ(said, "script line 2: given up: the program did not read the mouse buttons in 1000 polls\n");
}

TEST_F(Mouse, AClickInAProgramThatHasStoppedReadingTheMouseIsLetGoAtOnce) {
  // 1001 polls put the only read further back than the 1000-poll limit before the click comes up.
  // The click is then dropped without a second wait, which would take the count to about 2000
  // instead of under 1010.
  start("polls 1001\nclick left\nkey q");
  long polls = 0;
  ::testing::internal::CaptureStderr();
  pc::run_program([&] {
    call(0);
    call(3);  // one read, then none
    for (;;) {
      ++polls;
      if (pc::kbhit() && pc::getch() == 'q') return 0;
    }
  });
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_LT(polls, 1010);
  EXPECT_EQ(said, "script line 2: given up: the program has not read the mouse buttons in 1000 polls\n");
}

// The click is reported and skipped rather than ending the script, since the loop can finish only
// if the key after it arrives.
TEST_F(Mouse, AClickWithoutAMouseSaysSo) {
  start("nomouse\nclick left 10 10\nkey q", pc::Adapter::VGA, false);
  ::testing::internal::CaptureStderr();
  pc::run_program([&] {
    while (!pc::kbhit()) {
    }
    return pc::getch() == 'q' ? 0 : 1;
  });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "script line 2: the machine has no mouse to click\n");
}

TEST_F(Mouse, TheViewStatesTheGridPositionsCountIn) {
  // Text mode: 80 x 25 cells of 8 x 8; graphics: the mode's pixels, the
  // 320-wide modes too (their doubled x is the driver's, not the grid's).
  const struct {
    // Driver -1 means staying in the text mode the machine starts in, so that row has to come
    // before those that enter graphics.
    int driver, mode;
    int width, height;
  } cases[] = {
      {-1, 0, 640, 200},
      {pc::VGA, pc::VGAHI, 640, 480},
      {pc::EGA, pc::EGAHI, 640, 350},
      {pc::CGA, pc::CGAHI, 640, 200},
      {pc::CGA, pc::CGAC0, 320, 200},
  };
  for (const auto& c : cases) {
    if (c.driver >= 0) {
      // Stops the test if the mode cannot be entered, as the checks below would otherwise measure
      // the previous mode's grid.
      ASSERT_EQ(enter_graphics(c.driver, c.mode), pc::grOk);
    }
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    EXPECT_EQ(pc::mouse().grid_width, c.width);
    EXPECT_EQ(pc::mouse().grid_height, c.height);
    pc::set_mouse_position(100000, 100000);  // clamped to the grid's last cell
    EXPECT_EQ(pc::mouse().x, c.width - 1);
    EXPECT_EQ(pc::mouse().y, c.height - 1);
  }
}

}  // namespace
