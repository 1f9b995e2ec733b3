// The parameter bars, the palettes and the help and status screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "globals.h"
#include "inform.h"
#include "machine_fixture.h"
#include "palette.h"
#include "params.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "pc/host.h"
#include "pc/system.h"

namespace velko3 {
namespace {

// One expected bar: x is the middle of its three columns, and top and bottom are its end rows,
// both lit. Rows grow downward, so top is the smaller number.
struct Bar {
  int x, top, bottom, colour;
};

// The bars stand in drawing order for A, B and K. Outside, 2 * 48.88 truncates to 97, so A spans
// 239 - 97 = 142 to 239 + 97 = 336; B adds twice 48 above that, up to 46; K reaches 24 either side
// of B's middle row 94, from 70 to 118.
struct BarsCase {
  const char* name;
  double outside;
  bool mono;
  Bar bars[3];
};

// A = 2, B = 1, K = 0.5 on 480 rows with HALFX 7: 48.88 pixels a unit.
const BarsCase BARS_CASES[] = {
    // The rolling circle's diameter stands on top of the fixed circle's,
    // the stick is centred on the rolling circle's centre.
    {"outside", 1.0, false, {{6, 142, 336, 1}, {12, 46, 142, 7}, {18, 70, 118, 15}}},
    // Rolling inside, the middle bar reaches down into the first.
    {"inside", -1.0, false, {{6, 142, 336, 1}, {12, 142, 238, 7}, {18, 166, 214, 15}}},
    {"mono", 1.0, true, {{6, 142, 336, 4}, {12, 46, 142, 4}, {18, 70, 118, 4}}},
};

// GoogleTest finds this through the argument's namespace and prints the case's name in place of
// its raw bytes.
void PrintTo(const BarsCase& c, std::ostream* os) { *os << c.name; }

// OnMachine is already a Test, so the parameter comes from WithParamInterface; TestWithParam would
// bring in a second Test base.
class Bars : public OnMachine, public ::testing::WithParamInterface<BarsCase> {};

TEST_P(Bars, ShowTheRadiiAndTheStickToScale) {
  const BarsCase& c = GetParam();
  A = 2.0;
  B = 1.0;
  K = 0.5;
  OUTSIDE = c.outside;
  MONOFLAG = c.mono;
  // Colour 4 is none of the bars' own 1, 7 and 15, so a mono bar can be told from a coloured one,
  // and a colour left behind by SHOWPARAMS would show in the getcolor check below.
  COLOR = 4;
  pc::setcolor(COLOR);
  SHOWPARAMS();
  for (const Bar& bar : c.bars) {
    SCOPED_TRACE("bar at x = " + std::to_string(bar.x));
    for (int x = bar.x - 1; x <= bar.x + 1; ++x) {  // three pixels thick
      for (int y = bar.top; y <= bar.bottom; y += 8) {
        EXPECT_EQ(static_cast<int>(pc::getpixel(x, y)), bar.colour) << x << "," << y;
      }
      // The loop steps by 8 rows and can miss the end: from 142 it last looks at 334, while the
      // first bar ends at 336.
      EXPECT_EQ(static_cast<int>(pc::getpixel(x, bar.bottom)), bar.colour);
    }
    EXPECT_EQ(pc::getpixel(bar.x, bar.top - 2), 0u);
    EXPECT_EQ(pc::getpixel(bar.x, bar.bottom + 2), 0u);
    // The bars stand six columns apart, so three columns to the right of one is the middle of the
    // gap before the next.
    EXPECT_EQ(pc::getpixel(bar.x + 3, (bar.top + bar.bottom) / 2), 0u);
  }
  // Left as the curve wants them: its colour, thin lines.
  EXPECT_EQ(pc::getcolor(), 4);
  // A line still three pixels thick would cover columns 99 to 101, so a dark pixel at 101 shows
  // that the thickness was put back.
  pc::line(100, 100, 100, 120);
  EXPECT_EQ(pc::getpixel(101, 110), 0u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Bars, ::testing::ValuesIn(BARS_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The window is only 1.4e-9 units high here, so A's bar would be about 6.8e11 pixels long, far
// beyond a 32-bit integer. It must still fill its column from row 0 to row 479 and leave the rest
// of the screen alone.
TEST_F(OnMachine, BarsOfAWindowZoomedFarInStayOnTheirColumns) {
  A = 2.0;
  B = 1.0;
  K = 0.5;
  HALFX = 1e-9;
  SETBOUNDS();
  SHOWPARAMS();
  EXPECT_EQ(pc::getpixel(6, 0), 1u);
  EXPECT_EQ(pc::getpixel(6, 479), 1u);
  EXPECT_EQ(pc::getpixel(40, 240), 0u);
}

// Worked out once from the program's draws: for red, green and blue a start
// and an end level, and fifteen even steps between them.
TEST_F(OnMachine, VgaPaletteIsARampBetweenTwoRandomColours) {
  // The two seeds cover different ramps: with 5 red climbs from 1C to FF while blue stays at A6,
  // and with 1994 red climbs while blue falls from F3 to 2C.
  const struct {
    unsigned seed;
    std::uint32_t rgb[15];  // colours 1 to 15
  } cases[] = {
      {5u, {0x1CAEA6, 0x2CB2A6, 0x3CB2A6, 0x4DB6A6, 0x5DB6A6, 0x6DBAA6, 0x7DBAA6, 0x8EBEA6, 0x9EBEA6, 0xAEC3A6,
            0xBEC3A6, 0xCFC7A6, 0xDFC7A6, 0xEFCBA6, 0xFFCBA6}},
      {1994u, {0x205DF3, 0x305DE3, 0x3C5DD7, 0x495DC7, 0x555DBA, 0x655DAA, 0x715D9E, 0x7D5D8E, 0x8A5D82, 0x9A5D71,
               0xA65D65, 0xB25D55, 0xBE5D49, 0xCF5D38, 0xDB5D2C}},
  };
  for (const auto& c : cases) {
    pc::setgraphmode(GMODE);
    const std::uint32_t background = pc::screen().rgb[0];
    // Seeded right before the call, so the palette's draws are the first after the seed; a draw in
    // between would shift the expected values.
    pc::srand15(c.seed);
    CHANGEPALETTE();
    const pc::ScreenView view = pc::screen();
    EXPECT_EQ(view.rgb[0], background);
    for (int colour = 1; colour <= 15; ++colour)
      EXPECT_EQ(view.rgb[colour], c.rgb[colour - 1]) << "seed " << c.seed << " colour " << colour;
  }
}

// Replaces the fixture's SetUp, so the machine starts once, with this adapter. The line needs its
// own newline because start() joins the rest of the script straight onto it.
class OnEga : public OnMachine {
  void SetUp() override { start("adapter ega\n"); }
};

TEST_F(OnEga, PaletteIsFifteenRandomColoursOfTheSixtyFour) {
  EXPECT_EQ(pc::getmaxy(), 349);
  // Worked out once from the program's draws, one of the 64 for each colour.
  const std::vector<int> expected = {28, 46, 58, 42, 36, 34, 41, 13, 24, 11, 38, 25, 23, 54, 4};
  pc::srand15(42);
  CHANGEPALETTE();
  pc::palettetype palette;
  pc::getpalette(&palette);
  EXPECT_EQ(palette.colors[0], 0);
  // Takes entries 1 to 15, the ones CHANGEPALETTE draws; entry 0 is checked apart because it must
  // stay black.
  std::vector<int> seen(palette.colors + 1, palette.colors + 16);
  EXPECT_EQ(seen, expected);
}

class OnCga : public OnMachine {
  void SetUp() override { start("adapter cga\n"); }
};

// The opposite of the VGA and EGA cases: in this mode CHANGEPALETTE must leave all four colours as
// they were.
TEST_F(OnCga, StartsInTheFourColourModeAndKeepsItsPalette) {
  EXPECT_EQ(MAXX, 319);
  EXPECT_EQ(MAXY, 199);
  EXPECT_EQ(MAXCOLOR, 3);
  const pc::ScreenView before = pc::screen();
  CHANGEPALETTE();
  const pc::ScreenView after = pc::screen();
  for (int colour = 0; colour < 4; ++colour) EXPECT_EQ(after.rgb[colour], before.rgb[colour]);
}

// Reads the text screen as strings, one for each row, with the blanks at the end cut off. Expected
// lines are therefore written without trailing blanks.
std::vector<std::string> text_lines() {
  const pc::ScreenView view = pc::screen();
  std::vector<std::string> lines;
  for (int row = 0; row < view.height; ++row) {
    std::string line;
    for (int column = 0; column < view.width; ++column) {
      // The low byte of a cell is its character; the mask drops the attribute byte above it.
      line += static_cast<char>(view.cells[row * view.width + column] & 0xFF);
    }
    // On a row of blanks the search returns npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

TEST_F(OnMachine, HelpScreenShowsTheKeysThenTheSettings) {
  // Only the four printed values are set. The 50 steps, the 16 colours and the outside rolling
  // come from INITGLOBALS in the fixture's start().
  A = 2.0;
  B = 1.0;
  K = 0.5;
  DT = 0.2;
  pc::restorecrtmode();
  // INFORM does not return until it has read a key, so the key must be waiting before the call.
  press(' ');
  INFORM();
  const std::vector<std::string> expected = {
      "Velko2. Epitrochoid/Hypotrochoid Program by the Velko3 team, December 2026.",
      "A circle of radius b rolls around the outside or inside of a",
      "circle of radius a.  A radial stick of length k projects from the",
      "rolling circle and we draw lines connecting the successive",
      "positions of the tip of the stick, or we fill triangles of successive",
      "triples of points.  Bars representing a,b, and k appear on left.",
      "a,A : Decrease and increase the fixed circle radius a.",
      "b,B : Decrease and increase the rolling circle radius b.",
      "k,K : Decrease and increase the stick-length k.",
      "f   : Toggle fill of triangles.  h   : Show this screen.",
      "i   : Toggle between rolling outside/inside the fixed circle.",
      "l,L : Decrease and increase the wait between color changes.",
      "m,M : Decrease and increase the wait between randomization.",
      "r   : Randomize once.  R: Toggle automatic randomization.",
      "p   : Change Palette.  P: Toggle Mono.      q: QUIT.",
      "t,T : Decrease and increase the size of the steps between points.",
      "v   : Toggle on/off sound with pitch proportional to distance from center.",
      "x   : Clear Screen.    Spacebar : Toggle pause.",
      "z,Z : Zoom in or out.",
      "",
      "a = 2.00  b = 1.00  k = 0.50  dt = 0.2000",
      "Color changes after each 50 steps.  Parameters change after each 16 colors.",
      "Rolling circle is outside fixed circle.",
      "Press any key to continue.",
      "",
  };
  EXPECT_EQ(text_lines(), expected);
  EXPECT_FALSE(pc::kbhit()) << "the help screen reads its key";
}

// The first case shows that b is printed without its sign while a keeps it, that 3.14159 is
// rounded to 3.1416, and that the parameter wait is left out when randomization is off.
TEST_F(OnMachine, StatusLinesFollowTheSettings) {
  const struct {
    double a, b, k, dt, outside;
    bool randomize;
    WORD length, metalength;
    const char* values;
    const char* waits;
    const char* side;
  } cases[] = {
      {-0.75, -0.3, 12.5, 3.14159, -1.0, false, 2800, 16, "a = -0.75  b = 0.30  k = 12.50  dt = 3.1416",
       "Color changes after each 2800 steps.", "Rolling circle is inside fixed circle."},
      {0.2, 0.2, 0.2, 0.0125, 1.0, true, 20, 184, "a = 0.20  b = 0.20  k = 0.20  dt = 0.0125",
       "Color changes after each 20 steps.  Parameters change after each 184 colors.",
       "Rolling circle is outside fixed circle."},
  };
  for (const auto& c : cases) {
    A = c.a;
    B = c.b;
    K = c.k;
    DT = c.dt;
    OUTSIDE = c.outside;
    RANDOMIZEFLAG = c.randomize;
    LENGTH = c.length;
    METALENGTH = c.metalength;
    // The checks below go by row number, so each case returns to text mode before INFORM prints.
    pc::restorecrtmode();
    press(' ');
    INFORM();
    const std::vector<std::string> lines = text_lines();
    EXPECT_EQ(lines[20], c.values);
    EXPECT_EQ(lines[21], c.waits);
    EXPECT_EQ(lines[22], c.side);
  }
}

}  // namespace
}  // namespace velko3
