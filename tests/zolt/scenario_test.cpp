// Whole runs of zolt on the headless machine, driven as a user would.
#include <filesystem>
#include <string>
#include <vector>

#include "zolt_machine.h"

namespace zolt {
namespace {

using pc::testsupport::IndexedImage;

// Random points, 50 steps a trail: every trail is 51 keyboard tests.
const char* RANDOMPOINTS = "2.7 2.0 0 -20 20 -16 16 0.1 50 0";

int findline(const std::vector<std::string>& lines, const std::string& start) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(start, 0) == 0) return static_cast<int>(i);
  return -1;
}

TEST(Scenario, TitleScreenThenAnyKeyStartsTheTrails) {
  const ZoltRun run = runzolt("title",
                          "dump title.txt\n"
                          "key x\n"
                          "polls 2000\n"
                          "dump early.png\n"
                          "polls 40000\n"
                          "dump later.png\n");
  EXPECT_EQ(run.result.exit_status, 0) << run.result.output;
  const auto title = run.text("title.txt");
  ASSERT_GE(title.size(), 12u);
  EXPECT_EQ(title[0], "");
  EXPECT_EQ(title[1], "");
  EXPECT_EQ(title[2].rfind("        ZOLT  (", 0), 0u) << title[2];
  EXPECT_EQ(title[2].back(), ')');
  EXPECT_EQ(title[3], "");
  for (int i = 4; i <= 6; ++i) EXPECT_FALSE(title[i].empty()) << i;
  EXPECT_EQ(title[7], "");
  EXPECT_EQ(title[8], "While running, press the H key for help, and SHIFT+H for more help.");
  EXPECT_EQ(title[9], "");
  EXPECT_EQ(title[10], "PRESS ENTER TO BEGIN!");
  for (std::size_t i = 11; i < title.size(); ++i) EXPECT_EQ(title[i], "") << i;

  const IndexedImage early = run.png("early.png");
  const IndexedImage later = run.png("later.png");
  EXPECT_EQ(early.width, 640);
  EXPECT_EQ(early.height, 480);
  EXPECT_GT(litpixels(early), 100);
  EXPECT_GT(litpixels(later), 2 * litpixels(early));
}

TEST(Scenario, NoGraphicsHardwareEndsWithStatus1) {
  const ZoltRun run = runzolt("nographics", "adapter none\nkey Enter\npolls 100\ndump never.png\n");
  EXPECT_EQ(run.result.exit_status, 1);
  EXPECT_NE(run.result.output.find("No graphics hardware detected.\n"), std::string::npos)
      << run.result.output;
  EXPECT_FALSE(std::filesystem::exists(run.dir / "never.png"));
}

TEST(Scenario, WithoutAParameterFileTheDefaultsStay) {
  // A copy of the program with no zolt.prm beside it, nor in its directory.
  const pc::testsupport::LoneBinary copy("zolt-alone-bin", ZOLT_HEADLESS);
  const ZoltRun run = runzolt("noprm",
                          "dump missing.txt\n"
                          "key Space\n"
                          "dump title.txt\n"
                          "key Enter\n"
                          "key l\n"
                          "dump params.txt\n",
                          nullptr, copy.path());
  EXPECT_EQ(run.result.exit_status, 0) << run.result.output;
  EXPECT_EQ(run.text("missing.txt")[0], "Can't find file zolt.prm.  Press any key to continue.");
  EXPECT_EQ(run.text("title.txt")[10], "PRESS ENTER TO BEGIN!");
  const auto params = run.text("params.txt");
  EXPECT_EQ(params[3], "a,A.  alpha is 2.700000");
  EXPECT_EQ(params[9], "t. Steptype is 4");
}

TEST(Scenario, ParameterScreenShowsTheValuesOfTheStartupFile) {
  const ZoltRun run = runzolt("params", "key Enter\npolls 500\nkey l\ndump params.txt\n",
                          "1.25 0.75 3 -8 8.5 -6 6 0.025 200 2");
  const std::vector<std::string> expected = {
      "Use the suggested keys to change parameter values.",
      "To go to graphics, press Enter.",
      "",
      "a,A.  alpha is 1.250000",
      "b,B.  beta is 0.750000",
      "f,F,g,G,s.  Flavor is 3",
      "i,I,m.  xwindow is -8.000000 to 8.500000, ywindow is -6.000000 to 6.000000",
      "d,D.  ds is 0.025000",
      "n,N.  iterations per point is 200",
      "t. Steptype is 2",
  };
  const auto lines = run.text("params.txt");
  ASSERT_GE(lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
  for (std::size_t i = expected.size(); i < lines.size(); ++i) EXPECT_EQ(lines[i], "") << i;
}

// Keys typed on the parameter screen act at once and show there; the
// drawing starts again from an empty screen when Enter leaves it.
TEST(Scenario, KeysOnTheParameterScreenShowTheirNewValues) {
  struct Case {
    const char* keys;
    const char* line;
  } cases[] = {
      {"b b b b b b b b b b b b", "b,B.  beta is 0.200000"},
      {"G G G G G G G G G G G G G G G G G G G", "f,F,g,G,s.  Flavor is 16"},
      {"s G", "f,F,g,G,s.  Flavor is 2"},
      {"n n n n n", "n,N.  iterations per point is 6"},
      {"N N N N N N N N N N", "n,N.  iterations per point is 25600"},
      {"i I I", "i,I,m.  xwindow is -40.000000 to 40.000000, ywindow is -32.000000 to 32.000000"},
      {"I C", "i,I,m.  xwindow is -20.000000 to 20.000000, ywindow is -16.000000 to 16.000000"},
      {"d d D d", "d,D.  ds is 0.025000"},
      {"t t", "t. Steptype is 1"},
      {"A A a", "a,A.  alpha is 3.200000"},
      {"F", "f,F,g,G,s.  Flavor is 1"},
  };
  for (const Case& c : cases) {
    const ZoltRun run = runzolt("paramkeys",
                            std::string("key Enter\npolls 3000\nkey l\nkey ") + c.keys +
                                "\ndump params.txt\nkey Enter\ndump after.png\n");
    const auto lines = run.text("params.txt");
    const std::string line = c.line;
    const int at = findline(lines, line.substr(0, 6));
    ASSERT_GE(at, 0) << c.keys;
    EXPECT_EQ(lines[at], line) << c.keys;
    EXPECT_EQ(lines[0], "Use the suggested keys to change parameter values.") << c.keys;
    const IndexedImage after = run.png("after.png");
    EXPECT_EQ(after.width, 640);
    EXPECT_EQ(litpixels(after), 0) << c.keys;
  }
}

// The dump comes just after the key is read, before the next trail draws.
TEST(Scenario, SomeKeysClearTheScreenAndOthersLeaveTheTrails) {
  struct Case {
    const char* key;
    bool clears;
  } cases[] = {
      {"c", true},  {"a", true},  {"m", true},  {"t", true},  {"d", false},
      {"n", false}, {"p", false}, {"P", false}, {"U", false}, {"Up", false},
      {"F1", false}, {"Enter", false},
  };
  for (const Case& c : cases) {
    const ZoltRun run = runzolt("clears",
                            std::string("key Enter\npolls 5000\ndump before.png\nkey ") + c.key +
                                "\ndump after.png\n",
                            RANDOMPOINTS);
    const int before = litpixels(run.png("before.png"));
    const int after = litpixels(run.png("after.png"));
    ASSERT_GT(before, 500) << c.key;
    if (c.clears) {
      EXPECT_EQ(after, 0) << c.key;
    } else {
      EXPECT_GE(after, before) << c.key;
    }
  }
}

TEST(Scenario, QuitKeysEndTheProgramInTheMiddleOfATrail) {
  for (const char* key : {"q", "Q", "Esc"}) {
    const ZoltRun run = runzolt("quit",
                            std::string("key Enter\npolls 777\nkey ") + key +
                                "\npolls 10\ndump after.png\n",
                            "2.7 2.0 0 -20 20 -16 16 0.1 16000 0");
    EXPECT_EQ(run.result.exit_status, 0) << key;
    EXPECT_FALSE(std::filesystem::exists(run.dir / "after.png")) << key;
  }
}

// Where any key will do, an extended key is taken whole: its scan code must
// not arrive later as a command (PgDn's is the code of Q, Down's that of P)
// nor as the answer to the next prompt.
TEST(Scenario, AnExtendedKeyWhereAnyKeyWillDoLeavesNothingBehind) {
  struct Case {
    const char* name;
    const char* script;
    const char* dump;     // dumped last
    const char* expect;   // a line of a text dump, or nullptr for a picture
  } cases[] = {
      {"title", "key PgDn\npolls 3000\n", "alive.png", nullptr},
      {"missing", "key Enter\npolls 300\nkey r\ntype none.prm\nkey Enter\nkey PgDn\npolls 3000\n",
       "alive.png", nullptr},
      {"pager", "key Enter\npolls 300\nkey h\nkey Down\n", "page.txt",
       "       Press any key to continue."},
  };
  for (const Case& c : cases) {
    const ZoltRun run = runzolt(std::string("extended-") + c.name,
                                std::string(c.script) + "dump " + c.dump + "\n", RANDOMPOINTS);
    EXPECT_EQ(run.result.exit_status, 0) << c.name;
    if (!std::filesystem::exists(run.dir / c.dump)) {
      ADD_FAILURE() << c.name << " ended early: " << run.result.output;
      continue;
    }
    if (c.expect == nullptr) {
      EXPECT_GT(litpixels(run.png(c.dump)), 0) << c.name;
    } else {
      const auto lines = run.text(c.dump);
      EXPECT_GE(findline(lines, c.expect), 0) << c.name;
    }
  }
}

// e goes to CGA and back, E to EGA and back, as far as the hardware allows.
TEST(Scenario, ModeKeysSwitchBetweenTheAdaptersModes) {
  struct Case {
    const char* adapter;
    std::vector<const char*> keys;
    std::vector<std::pair<int, int>> sizes;  // at start, then after each key
  } cases[] = {
      {"vga", {"e", "e", "E", "E", "E", "e", "e"},
       {{640, 480}, {320, 200}, {640, 480}, {640, 350}, {640, 480}, {640, 350}, {320, 200}, {640, 480}}},
      {"ega", {"E", "e", "E", "e"}, {{640, 350}, {640, 350}, {320, 200}, {320, 200}, {640, 350}}},
      {"cga", {"e", "E"}, {{320, 200}, {320, 200}, {320, 200}}},
  };
  for (const Case& c : cases) {
    std::string script = std::string("adapter ") + c.adapter + "\nkey Enter\npolls 300\ndump 0.png\n";
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      script += std::string("key ") + c.keys[i] + "\npolls 300\ndump " + std::to_string(i + 1) + ".png\n";
    }
    const ZoltRun run = runzolt("modes", script, RANDOMPOINTS);
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      const IndexedImage image = run.png(std::to_string(i) + ".png");
      EXPECT_EQ(image.width, c.sizes[i].first) << c.adapter << " after key " << i;
      EXPECT_EQ(image.height, c.sizes[i].second) << c.adapter << " after key " << i;
      EXPECT_GT(litpixels(image), 0) << c.adapter << " after key " << i;
    }
  }
}

// On CGA a new palette is the next mode: 1, 2, 3, the 2-colour mode 4, and
// round to 0 again; each clears the screen. Spinning does nothing there.
TEST(Scenario, OnCgaThePaletteKeyStepsThroughTheModes) {
  std::string script = "adapter cga\nkey Enter\npolls 3000\ndump 0.png\n";
  for (int i = 1; i <= 5; ++i) {
    script += "key p\ndump cleared" + std::to_string(i) + ".png\npolls 3000\ndump " + std::to_string(i) +
              ".png\n";
  }
  script += "polls 100000\ndump spun.png\n";
  const ZoltRun run = runzolt("cgapalette", script, RANDOMPOINTS);
  std::vector<IndexedImage> images;
  for (int i = 0; i <= 5; ++i) images.push_back(run.png(std::to_string(i) + ".png"));
  const int widths[] = {320, 320, 320, 320, 640, 320};
  for (int i = 0; i <= 5; ++i) {
    EXPECT_EQ(images[i].width, widths[i]) << i;
    EXPECT_EQ(images[i].height, 200) << i;
    EXPECT_GT(litpixels(images[i]), 0) << i;
  }
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(litpixels(run.png("cleared" + std::to_string(i) + ".png")), 0) << i;
  // Mode 4 has two colours; its only drawing colour is 1.
  EXPECT_EQ(images[4].count(0) + images[4].count(1), 640 * 200);
  for (int i = 1; i <= 3; ++i) EXPECT_NE(images[i].palette[1], images[i - 1].palette[1]) << i;
  EXPECT_EQ(images[5].palette, images[0].palette);
  EXPECT_EQ(run.png("spun.png").palette, images[5].palette);
}

// Trails of 10 steps, 11 keyboard tests each: a dump after 11 n tests
// comes after n trails. The spin runs on every 32nd trail from the first;
// the first only notes the palette.
TEST(Scenario, OnVgaTheSpinRecoloursOneColourEvery32Trails) {
  const ZoltRun run = runzolt("vgaspin",
                          "key Enter\n"
                          "polls 55\ndump 5.png\n"
                          "polls 385\ndump 40.png\n"
                          "polls 352\ndump 72.png\n",
                          "2.7 2.0 0 -20 20 -16 16 0.1 10 0");
  const IndexedImage five = run.png("5.png");
  const IndexedImage forty = run.png("40.png");
  const IndexedImage seventytwo = run.png("72.png");
  auto changed = [&](const IndexedImage& image) {
    std::vector<int> colours;
    for (int i = 0; i < 16; ++i)
      if (image.palette[i] != five.palette[i]) colours.push_back(i);
    return colours;
  };
  EXPECT_EQ(changed(forty), std::vector<int>{1});
  EXPECT_EQ(changed(seventytwo), (std::vector<int>{1, 2}));
}

// After E a VGA machine draws in EGA mode, where the palette key and the
// spin set EGA colours: never black, and the background stays.
TEST(Scenario, InEgaModeThePaletteStaysVisible) {
  const ZoltRun run = runzolt("egaspin",
                          "key Enter\npolls 2000\nkey E\npolls 20\ndump ega.png\n"
                          "polls 4000\ndump spun.png\nkey p\ndump random.png\n",
                          "2.7 2.0 0 -20 20 -16 16 0.1 10 0");
  const IndexedImage ega = run.png("ega.png");
  const IndexedImage spun = run.png("spun.png");
  const IndexedImage random = run.png("random.png");
  ASSERT_EQ(ega.height, 350);
  for (const IndexedImage* image : {&spun, &random}) {
    EXPECT_EQ(image->palette[0], 0x000000u);
    int changed = 0;
    for (int i = 1; i < 16; ++i) {
      EXPECT_NE(image->palette[i], 0x000000u) << i;
      changed += image->palette[i] != ega.palette[i];
    }
    EXPECT_GT(changed, 10);
  }
}

}  // namespace
}  // namespace zolt
