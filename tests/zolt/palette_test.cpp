// The screen code's state between calls lives with the other globals: a
// fresh start takes the first-call paths again, whatever ran before.
#include <cstdint>
#include <vector>

#include "pc/graphics.h"
#include "pc/host.h"
#include "zolt_machine.h"

namespace zolt {
namespace {

using PaletteTest = ZoltMachine;

// Colours 1 to 15 whose shown colour differs from before.
std::vector<int> changed(const pc::ScreenView& before) {
  std::vector<int> colours;
  const pc::ScreenView now = pc::screen();
  for (int i = 1; i <= 15; ++i)
    if (now.rgb[i] != before.rgb[i]) colours.push_back(i);
  return colours;
}

TEST_F(PaletteTest, VgaSpinTakesItsCopyOnTheFirstCallAfterEachStart) {
  for (int round = 0; round < 2; ++round) {
    run([&] {
      started();
      vga();
      const pc::ScreenView before = pc::screen();
      spinpalette();
      EXPECT_EQ(changed(before), std::vector<int>{}) << "round " << round;
      spinpalette();
      EXPECT_EQ(changed(before), std::vector<int>{1}) << "round " << round;
    });
  }
}

TEST_F(PaletteTest, EgaSpinFillsItsColoursOnTheFirstCallAfterEachStart) {
  for (int round = 0; round < 2; ++round) {
    run([&] {
      started();
      gdriver = pc::EGA;
      gmode = pc::EGAHI;
      startgraphics();
      const pc::ScreenView before = pc::screen();
      spinpalette();
      EXPECT_EQ(changed(before), std::vector<int>{}) << "round " << round;
      spinpalette();
      EXPECT_GE(changed(before).size(), 10u) << "round " << round;
    });
  }
}

TEST_F(PaletteTest, AFreshStartDetectsTheHardwareAgain) {
  EXPECT_EQ(startgdriver, pc::VGA);
  pc::set_adapter(pc::Adapter::EGA);
  run(started);
  EXPECT_EQ(startgdriver, pc::EGA);
  EXPECT_EQ(gdriver, pc::EGA);
  EXPECT_EQ(maxy, 349);
}

}  // namespace
}  // namespace zolt
