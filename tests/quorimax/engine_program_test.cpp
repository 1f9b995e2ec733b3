// The engine inside the whole explorer, driven through its headless build.
#include <gtest/gtest.h>

#include <array>

#include "headless_run.h"

namespace {

using pc::testsupport::IndexedImage;
using pc::testsupport::Scenario;

TEST(EngineProgram, NoEgaOrVgaEndsTheExplorerAfterAKey) {
  for (const char* adapter : {"none", "cga"}) {
    const Scenario run(std::string("engine_noega_") + adapter, QUORIMAX_HEADLESS,
                       std::string("adapter ") + adapter + "\nkey Enter\nwait 200\nkey x\n");
    const auto& r = run.result;
    EXPECT_EQ(r.exit_status, 1) << adapter << "\n" << r.output;
    EXPECT_NE(r.output.find("This machine doesn't support EGA or VGA graphics.\n"
                            "Press any key to exit the program\n"),
              std::string::npos)
        << adapter << "\n" << r.output;
  }
}

// Pixels right of the button strip by colour.
std::array<int, 16> Shades(const IndexedImage& image) {
  std::array<int, 16> count{};
  for (int y = 0; y < image.height; ++y)
    for (int x = 101; x < image.width; ++x) ++count[image.at(x, y) & 15];
  return count;
}

TEST(EngineProgram, TheNineSetsBuildUpPassByPass) {
  const Scenario r("engine_buildup", QUORIMAX_HEADLESS, "key Enter\nwait 300\ndump early.png\nwait 5000\ndump late.png\n");
  ASSERT_EQ(r.result.exit_status, 0) << r.result.output;
  const auto early = Shades(r.png("early.png"));
  const auto late = Shades(r.png("late.png"));
  // More of the screen is lit, and many more pixels have climbed into the
  // middle colours (outlines are drawn in 2 and 15 only).
  EXPECT_LT(late[0], early[0]);
  int early_mid = 0, late_mid = 0;
  for (int colour = 3; colour <= 14; ++colour) {
    early_mid += early[colour];
    late_mid += late[colour];
  }
  EXPECT_GT(late_mid, 2 * early_mid + 500);
}

}  // namespace
