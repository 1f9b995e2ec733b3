// The whole program as a user meets it, through its headless build:
// scripted keys, screen dumps and the speaker's record.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "headless_run.h"

namespace {

using pc::testsupport::IndexedImage;

// The first keyboard test belongs to the curve drawn before the help
// screen; the help screen then waits for a key.
const std::string PAST_HELP = "polls 1\nkey Space\n";

using Outcome = pc::testsupport::Scenario;

Outcome run(const std::string& name, const std::string& script) {
  return Outcome("velko3_" + name, VELKO3_HEADLESS, script);
}

// A screen shows a six-bit DAC level in the top six bits of each byte of a
// 0xRRGGBB colour; channel 0 is red, 1 green, 2 blue.
int dac_level(std::uint32_t rgb, int channel) { return static_cast<int>((rgb >> (16 - 8 * channel)) & 0xFF) >> 2; }

std::set<int> curve_colours(const IndexedImage& image) {
  std::set<int> colours;
  for (int y = 0; y < image.height; ++y)
    for (int x = 30; x < image.width; ++x)  // right of the bars
      if (image.at(x, y) != 0) colours.insert(image.at(x, y));
  return colours;
}

TEST(Velko3Program, StartsWithTheHelpAndStatusScreen) {
  const Outcome r = run("help", "polls 1\ndump help.txt\nkey Space\npolls 5\nkey q\n");
  EXPECT_EQ(r.result.exit_status, 0);
  const std::vector<std::string> lines = r.text("help.txt");
  ASSERT_GE(lines.size(), 24u);
  EXPECT_EQ(lines[0], "Velko2. Epitrochoid/Hypotrochoid Program by the Velko3 team, December 2026.");
  EXPECT_EQ(lines[1], "A circle of radius b rolls around the outside or inside of a");
  EXPECT_EQ(lines[16], "v   : Toggle on/off sound with pitch proportional to distance from center.");
  EXPECT_EQ(lines[19], "");
  // The first random curve's values, in their fixed-point formats.
  EXPECT_TRUE(std::regex_match(
      lines[20], std::regex(R"(a = \d\.\d\d  b = \d\.\d\d  k = \d\.\d\d  dt = \d\.\d{4})")))
      << lines[20];
  EXPECT_EQ(lines[21], "Color changes after each 50 steps.  Parameters change after each 16 colors.");
  EXPECT_TRUE(std::regex_match(lines[22], std::regex("Rolling circle is (in|out)side fixed circle.")))
      << lines[22];
  EXPECT_EQ(lines[23], "Press any key to continue.");

  // What was written, before the screen trims it: three lines end in blanks.
  std::vector<std::string> written;
  std::istringstream output(r.result.output);
  for (std::string line; std::getline(output, line);) written.push_back(line);
  ASSERT_GE(written.size(), 5u);
  EXPECT_EQ(written[1], "A circle of radius b rolls around the outside or inside of a  ");
  EXPECT_EQ(written[2], "circle of radius a.  A radial stick of length k projects from the ");
  EXPECT_EQ(written[3], "rolling circle and we draw lines connecting the successive ");
  EXPECT_EQ(written[4], "positions of the tip of the stick, or we fill triangles of successive");
}

// Start-up in its order: the generator seeded from the clock, the first curve
// drawn from it before the help screen shows its values, then the palette
// drawn from the values that follow, and the curve starting in colour 1 from
// the tip where the first curve's restart left it. The values are worked out
// once from the program's draws for the headless host's clock.
TEST(Velko3Program, StartsWithTheClocksCurveThenItsPalette) {
  const double a = 0.28056640625000001, b = 1.72996826171875, k = 1.7230712890625;
  const double outside = -1.0;
  // The six-bit DAC levels of colours 1 to 15, each in the top six bits of
  // its byte of 0xRRGGBB: a ramp in fifteen even steps.
  const std::uint32_t ramp[15] = {0xB8BC18, 0xB0B820, 0xA8B02C, 0xA0A834, 0x94A040, 0x8C9C48, 0x849454, 0x7C8C5C,
                                  0x708468, 0x688070, 0x60787C, 0x587084, 0x4C6890, 0x446498, 0x3C5CA4};

  const Outcome r = run("startup", "polls 1\ndump help.txt\nkey Space\npolls 1\ndump first.png\n");
  const std::vector<std::string> lines = r.text("help.txt");
  ASSERT_GE(lines.size(), 24u);
  EXPECT_EQ(lines[20], "a = 0.28  b = 1.73  k = 1.72  dt = 3.8866");
  EXPECT_EQ(lines[22], "Rolling circle is inside fixed circle.");

  const IndexedImage first = r.png("first.png");
  ASSERT_EQ(first.palette.size(), 16u);
  EXPECT_EQ(first.palette[0], 0u) << "the background stays black";
  for (int colour = 1; colour <= 15; ++colour) {
    SCOPED_TRACE("colour " + std::to_string(colour));
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_EQ(dac_level(first.palette[colour], channel), dac_level(ramp[colour - 1], channel)) << "channel " << channel;
  }
  // The tip at t = 0 on the 640 x 480 screen with the window 14 wide.
  const double tip = a + outside * b - outside * k;
  EXPECT_EQ(first.at(static_cast<int>((tip + 7.0) * 639 / 14.0), 239), 1);
}

TEST(Velko3Program, HelpKeyShowsTheChangedSettings) {
  const Outcome r = run("help_again", PAST_HELP + "polls 3\nkey R L L l\npolls 3\nkey h\npolls 1\ndump help.txt\n");
  const std::vector<std::string> lines = r.text("help.txt");
  ASSERT_GE(lines.size(), 24u);
  EXPECT_EQ(lines[21], "Color changes after each 110 steps.");
}

// At the default pace a curve lasts four seconds: 800 steps of 5 ms.
struct CadenceCase {
  const char* name;
  const char* keys;  // pressed as the drawing starts
  std::set<int> colours_after;  // the restarted curve's outline and fill
};

void PrintTo(const CadenceCase& c, std::ostream* os) { *os << c.name; }

class NewCurveEveryFourSeconds : public ::testing::TestWithParam<CadenceCase> {};

TEST_P(NewCurveEveryFourSeconds, WithANewPalette) {
  const CadenceCase& c = GetParam();
  const Outcome r = run(std::string("cadence_") + c.name,
                    PAST_HELP + c.keys + "wait 100\ndump early.png\nwait 3600\ndump late.png\n"
                                         "wait 450\ndump new.png\n");
  EXPECT_EQ(r.result.exit_status, 0);
  const IndexedImage early = r.png("early.png");
  const IndexedImage late = r.png("late.png");
  const IndexedImage fresh = r.png("new.png");
  EXPECT_EQ(early.width, 640);
  EXPECT_EQ(early.height, 480);
  EXPECT_EQ(early.palette, late.palette) << "one palette for one curve";
  EXPECT_NE(late.palette, fresh.palette) << "a new palette with the new curve";
  const std::set<int> colours = curve_colours(fresh);
  EXPECT_FALSE(colours.empty());
  for (int colour : colours) EXPECT_TRUE(c.colours_after.count(colour)) << colour;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, NewCurveEveryFourSeconds,
    ::testing::Values(
        // Sixteen colour changes on, the outline is 3 and the fill 9.
        CadenceCase{"colour", "", {3, 9}},
        // Mono from the start: outline 15, the fill as at start-up.
        CadenceCase{"mono", "key P\n", {15, 8}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Velko3Program, PauseHoldsThePictureAndSpaceResumes) {
  const Outcome r = run("pause", PAST_HELP + "polls 50\nkey Space\npolls 5\ndump a.png\npolls 200\n"
                                         "dump b.png\nkey Space\npolls 50\ndump c.png\n");
  const IndexedImage a = r.png("a.png");
  const IndexedImage b = r.png("b.png");
  const IndexedImage c = r.png("c.png");
  EXPECT_EQ(a.pixels, b.pixels);
  EXPECT_NE(b.pixels, c.pixels);
}

TEST(Velko3Program, QuitEndsWithStatusZero) {
  for (const char* key : {"q", "Q", "PgDn"}) {
    const Outcome r = run("quit", PAST_HELP + "polls 20\nkey " + key + "\npolls 5\ndump end.txt\n");
    EXPECT_EQ(r.result.exit_status, 0) << key;
    EXPECT_FALSE(std::filesystem::exists(r.dir / "end.txt")) << key << " did not end the program";
  }
}

TEST(Velko3Program, RunsOnEveryAdapter) {
  const struct {
    const char* adapter;
    int width, height;
    size_t colours;
  } cases[] = {{"vga", 640, 480, 16}, {"ega", 640, 350, 16}, {"cga", 320, 200, 4}};
  for (const auto& c : cases) {
    const Outcome r = run(std::string("adapter_") + c.adapter,
                      std::string("adapter ") + c.adapter + "\n" + PAST_HELP + "polls 300\ndump a.png\n");
    EXPECT_EQ(r.result.exit_status, 0);
    const IndexedImage image = r.png("a.png");
    EXPECT_EQ(image.width, c.width) << c.adapter;
    EXPECT_EQ(image.height, c.height) << c.adapter;
    EXPECT_EQ(image.palette.size(), c.colours) << c.adapter;
    EXPECT_FALSE(curve_colours(image).empty()) << c.adapter;
  }
}

TEST(Velko3Program, WithoutGraphicsHardwareItSaysSoAndEnds) {
  const Outcome r = run("none", "adapter none\npolls 5\n");
  EXPECT_EQ(r.result.exit_status, 0);
  EXPECT_NE(r.result.output.find("No graphics hardware detected."), std::string::npos) << r.result.output;
}

struct ToneEvent {
  long ms;
  unsigned hz;
};

std::vector<ToneEvent> read_speaker_log(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<ToneEvent> events;
  ToneEvent e{};
  while (in >> e.ms >> e.hz) events.push_back(e);
  return events;
}

TEST(Velko3Program, ToneFollowsTheTipWhileSoundIsOn) {
  // At 5 ms a step: v, v again 100 ms later, v once more after another 100,
  // then h, a key to leave the help screen, and q.
  const Outcome r = run("tone", PAST_HELP + "wait 100\nspeakerlog tone.log\nkey v\nwait 100\nkey v\n"
                                        "wait 100\nkey v\nwait 100\nkey h\nwait 100\nkey Space\n"
                                        "wait 100\nkey q\n");
  EXPECT_EQ(r.result.exit_status, 0);
  const std::vector<ToneEvent> events = read_speaker_log(r.dir / "tone.log");
  ASSERT_FALSE(events.empty());
  std::vector<std::pair<long, long>> spans;  // from the first tone to the stop
  long started = -1;
  for (const ToneEvent& e : events) {
    if (e.hz != 0) {
      // A random curve stays within a + b + k < 8.6 of the centre: 614 Hz.
      EXPECT_GT(e.hz, 18u);
      EXPECT_LT(e.hz, 615u);
      if (started < 0) started = e.ms;
    } else if (started >= 0) {
      spans.emplace_back(started, e.ms);
      started = -1;
    }
  }
  EXPECT_LT(started, 0) << "the tone stops when the program ends";
  ASSERT_EQ(spans.size(), 3u);
  // Sounding from the step after v until v, until h, and from the return
  // from the help screen until the program ends. Each key is read one
  // 5 ms step after it is pressed, and the script goes on from there.
  const long base = spans[0].first;
  const long expected[3][2] = {{0, 105}, {210, 315}, {415, 520}};
  for (size_t i = 0; i < spans.size(); ++i) {
    EXPECT_NEAR(spans[i].first - base, expected[i][0], 10) << "span " << i;
    EXPECT_NEAR(spans[i].second - base, expected[i][1], 10) << "span " << i;
  }
}

}  // namespace
