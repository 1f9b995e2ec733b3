// The engine inside the whole explorer, driven through its headless build.
#include <gtest/gtest.h>

#include <array>

#include "headless_run.h"

namespace {

using pc::testsupport::IndexedImage;
using pc::testsupport::make_temp_dir;
using pc::testsupport::read_png;
using pc::testsupport::run_headless;

TEST(EngineProgram, NoEgaOrVgaEndsTheExplorerAfterAKey) {
  for (const char* adapter : {"none", "cga"}) {
    const auto dir = make_temp_dir(std::string("engine_noega_") + adapter);
    const auto r = run_headless(QUORIMAX_HEADLESS,
                                std::string("adapter ") + adapter + "\nkey Enter\nwait 200\nkey x\n", dir);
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
  const auto dir = make_temp_dir("engine_buildup");
  const auto r = run_headless(QUORIMAX_HEADLESS, "key Enter\nwait 300\ndump early.png\nwait 5000\ndump late.png\n", dir);
  ASSERT_EQ(r.exit_status, 0) << r.output;
  const auto early = Shades(read_png(dir / "early.png"));
  const auto late = Shades(read_png(dir / "late.png"));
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
