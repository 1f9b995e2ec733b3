// Velko3 at the edges of what its keys and a script can ask, run whole on
// the headless host.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "headless_run.h"

namespace {

using pc::testsupport::IndexedImage;

// A run in a directory of its own.
struct LimitRun : pc::testsupport::Scenario {
  explicit LimitRun(const std::string& script) : Scenario("velko3_limits", VELKO3_HEADLESS, script) {}
};

std::set<int> colours_right_of_the_bars(const IndexedImage& image) {
  std::set<int> colours;
  for (int y = 0; y < image.height; ++y)
    for (int x = 30; x < image.width; ++x)
      if (image.at(x, y) != 0) colours.insert(image.at(x, y));
  return colours;
}

// L held down lengthens the wait between colour changes as far as it goes;
// the colour must still change when that wait is over.
TEST(LongestWait, StillEndsInAColourChange) {
  std::string script = "polls 1\nkey Space\npolls 3\nkey R f\n";  // no new curves; lines only
  for (int i = 0; i < 80; ++i) script += "key L\n";
  script += "key h\npolls 1\ndump help.txt\nkey Space\n";
  script += "polls 65000\ndump before.png\npolls 1500\ndump after.png\n";
  const LimitRun r(script);
  EXPECT_EQ(r.result.exit_status, 0) << r.result.output;
  const std::vector<std::string> help = r.text("help.txt");
  ASSERT_GE(help.size(), 22u);
  EXPECT_EQ(help[21], "Color changes after each 65534 steps.");
  const std::set<int> before = colours_right_of_the_bars(r.png("before.png"));
  const std::set<int> after = colours_right_of_the_bars(r.png("after.png"));
  EXPECT_EQ(before.size(), 1u);
  EXPECT_GT(after.size(), before.size());
}

// Velko3 never reads the mouse: a scripted click is given up on soon, and
// said so, rather than held for a million drawing steps.
TEST(Click, ThatVelko3NeverReadsIsGivenUpOnSoonAndSaidSo) {
  const LimitRun r("polls 1\nkey Space\npolls 3\nclick left 100 100\npolls 3\n");
  EXPECT_EQ(r.result.exit_status, 0) << r.result.output;
  EXPECT_NE(r.result.output.find("script line 4: given up: the program did not read the mouse buttons in 1000 polls\n"),
            std::string::npos)
      << r.result.output;
}

}  // namespace
