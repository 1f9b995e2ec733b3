// The demo program through its headless build: what it drew is what the
// dump shows.
#include <gtest/gtest.h>

#include "headless_run.h"
#include "pc/font.h"

namespace {

using namespace pc::testsupport;

TEST(Demo, DumpShowsWhatItDrew) {
  // The script answers the program's two waits for a key and takes a dump at each stage. Its
  // output, exit status and dumps are checked after the run.
  const Scenario run("demo", PCDEMO_HEADLESS,
                     "dump title.txt\n"
                     "key Space\n"
                     "polls 2\n"
                     "dump drawing.png\n"
                     "key q\n"
                     "dump done.txt\n");
  EXPECT_EQ(run.result.exit_status, 0) << run.result.output;
  // 113 is the character code of the q the script types.
  EXPECT_NE(run.result.output.find("Done with key 113."), std::string::npos) << run.result.output;

  const auto title = run.text("title.txt");
  // An ASSERT, because the lines below index into the list.
  ASSERT_GE(title.size(), 2u);
  EXPECT_EQ(title[0], "Machine demo");
  EXPECT_EQ(title[1], "Press a key to draw.");

  const IndexedImage image = run.png("drawing.png");
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  EXPECT_EQ(image.at(10, 10), 14);    // rectangle corner
  EXPECT_EQ(image.at(629, 469), 14);  // opposite corner
  EXPECT_EQ(image.at(20, 20), 12);    // thin line's first end
  EXPECT_EQ(image.at(320, 220), 1);   // the bar
  // An exact count: the bar is 40 by 40, and nothing else may use colour 1.
  EXPECT_EQ(image.count(1), 40 * 40);
  EXPECT_EQ(image.at(170, 380), 4);   // inside the triangle
  EXPECT_EQ(image.at(100, 400), 15);  // its outline
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 8; ++column) {
      // Compared with the font itself, so unset bits must show the background, too.
      const bool set = pc::font_8x8['H'][row] & (0x80 >> column);
      EXPECT_EQ(image.at(40 + column, 100 + row), set ? 11 : 0);
    }
  EXPECT_EQ(image.palette[14], 0xFFFF55u);

  const auto done = run.text("done.txt");
  ASSERT_GE(done.size(), 1u);
  EXPECT_EQ(done[0], "Done with key 113.");
}

TEST(Demo, MalformedScriptIsRefused) {
  // The first line is valid and the second is not, so the message must give the number of the
  // faulty line, counted from 1.
  const Scenario run("demo-bad", PCDEMO_HEADLESS, "key Space\nteleport 3 4\n");
  EXPECT_EQ(run.result.exit_status, 2);
  EXPECT_NE(run.result.output.find("line 2"), std::string::npos) << run.result.output;
}

}  // namespace
