// What the drawing loop puts on the screen: the curves themselves, the
// triangles, the colour cadence and the automatic new curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "curve.h"
#include "keyboard.h"
#include "machine_fixture.h"
#include "pc/graphics.h"

namespace velko3 {
namespace {

constexpr double TWO_PI = 6.283185307179586;
constexpr int BARS_RIGHT = 30;  // the parameter bars stay left of this column

// World point of pixel (px, py) on the 640 x 480 screen with HALFX 7.
struct World {
  double x, y;
};
World world_of(int px, int py) {
  return {(px + 0.5) * 14.0 / 639.0 - 7.0, 4.9 - (py + 0.5) * 9.8 / 479.0};
}

bool drawn_near(int px, int py) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (pc::getpixel(px + dx, py + dy) != 0) return true;
  return false;
}

// The pixels set right of the bars on the 640 x 480 screen.
std::vector<std::pair<int, int>> drawn_pixels() {
  std::vector<std::pair<int, int>> pixels;
  for (int py = 0; py < 480; ++py)
    for (int px = BARS_RIGHT; px < 640; ++px)
      if (pc::getpixel(px, py) != 0) pixels.emplace_back(px, py);
  return pixels;
}

struct KnownCurve {
  const char* name;
  double a, b, k, outside;
  // The curve written out by hand for these radii.
  std::function<World(double)> at;
  double nearest, farthest;  // the range of its distance from the centre
};

const KnownCurve KNOWN_CURVES[] = {
    // Epicycloid with two cusps, starting at (2, 0).
    {"nephroid", 2, 1, 1, 1.0,
     [](double t) { return World{3 * std::cos(t) - std::cos(3 * t), 3 * std::sin(t) - std::sin(3 * t)}; },
     2.0, 4.0},
    // Hypocycloid with three cusps on the fixed circle, starting at (3, 0).
    {"deltoid", 3, 1, 1, -1.0,
     [](double t) { return World{2 * std::cos(t) + std::cos(2 * t), 2 * std::sin(t) - std::sin(2 * t)}; },
     1.0, 3.0},
    // Rolling outside with a short stick: no cusps, a wavy ring.
    {"short stick", 1.5, 0.5, 0.25, 1.0,
     [](double t) { return World{2 * std::cos(t) - 0.25 * std::cos(4 * t), 2 * std::sin(t) - 0.25 * std::sin(4 * t)}; },
     1.75, 2.25},
};

void PrintTo(const KnownCurve& c, std::ostream* os) { *os << c.name; }

class Curves : public OnMachine, public ::testing::WithParamInterface<KnownCurve> {};

TEST_P(Curves, LinesTraceTheCurveAndNothingElse) {
  const KnownCurve& c = GetParam();
  constexpr int STEPS = 720;
  curve(c.a, c.b, c.k, c.outside, TWO_PI / STEPS);
  TRIANGLEFLAG = false;
  RESTART();
  INT startx = 0, starty = 0;
  CONVERT(c.at(0).x, c.at(0).y, startx, starty);
  EXPECT_EQ(PX, startx);
  EXPECT_EQ(PY, starty);

  for (int step = 0; step < STEPS; ++step) TRACE();

  for (int i = 0; i < 36; ++i) {
    const World p = c.at(i * TWO_PI / 36);
    INT px = 0, py = 0;
    CONVERT(p.x, p.y, px, py);
    EXPECT_TRUE(drawn_near(px, py)) << c.name << " misses t = " << i * TWO_PI / 36;
  }
  const double pixel = 14.0 / 639.0;
  const auto pixels = drawn_pixels();
  for (auto [px, py] : pixels) {
    EXPECT_EQ(pc::getpixel(px, py), 1u);
    const World w = world_of(px, py);
    const double r = std::hypot(w.x, w.y);
    ASSERT_GE(r, c.nearest - 1.5 * pixel) << c.name << " at " << px << "," << py;
    ASSERT_LE(r, c.farthest + 1.5 * pixel) << c.name << " at " << px << "," << py;
  }
  EXPECT_GT(pixels.size(), 300u);
}

INSTANTIATE_TEST_SUITE_P(Known, Curves, ::testing::ValuesIn(KNOWN_CURVES),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

TEST_F(OnMachine, FirstStepAfterARestartIsADegenerateTriangle) {
  curve(2, 1, 1, 1.0, 0.3);
  RESTART();
  const int x0 = PX, y0 = PY;
  EXPECT_TRUE(drawn_pixels().empty());

  TRACE();
  // Two corners coincide at the starting point: only the outline shows, a
  // line from there to the new tip, in the drawing colour.
  EXPECT_EQ(TRIANGLE[1].x, TRIANGLE[2].x);
  EXPECT_EQ(TRIANGLE[1].y, TRIANGLE[2].y);
  EXPECT_EQ(pc::getpixel(x0, y0), 1u);
  EXPECT_EQ(pc::getpixel(PX, PY), 1u);
  const auto pixels = drawn_pixels();
  EXPECT_GE(pixels.size(), static_cast<size_t>(std::max(std::abs(PX - x0), std::abs(PY - y0))));
  for (auto [px, py] : pixels) {
    EXPECT_EQ(pc::getpixel(px, py), 1u);
    EXPECT_GE(px, std::min(x0, int{PX}));
    EXPECT_LE(px, std::max(x0, int{PX}));
    EXPECT_GE(py, std::min(y0, int{PY}));
    EXPECT_LE(py, std::max(y0, int{PY}));
  }
}

TEST_F(OnMachine, TrianglesAreFilledInTheFillColourAndLinesAreNot) {
  for (bool triangles : {true, false}) {
    curve(2, 1, 1, 1.0, 2.0);  // large steps: broad triangles
    TRIANGLEFLAG = triangles;
    RESTART();
    for (int step = 0; step < 6; ++step) TRACE();
    int filled = 0;
    for (auto [px, py] : drawn_pixels()) filled += pc::getpixel(px, py) == 8;
    if (triangles) {
      EXPECT_GT(filled, 500);
    } else {
      EXPECT_EQ(filled, 0);
    }
  }
}

TEST_F(OnMachine, TipsFarOutsideTheWindowDrawSafely) {
  // After many z presses almost every tip lies far outside the window.
  curve(2, 1, 1, 1.0, 0.05);
  for (int i = 0; i < 40; ++i) HALFX *= 0.666;
  SETBOUNDS();
  for (bool triangles : {true, false}) {
    TRIANGLEFLAG = triangles;
    RESTART();
    for (int step = 0; step < 200; ++step) TRACE();
    EXPECT_LE(std::abs(PX), FARPIXEL);
    EXPECT_LE(std::abs(PY), FARPIXEL);
  }
  // And a step grown to infinity (many T presses) gives no number at all.
  DT = HUGE_VAL;
  RESTART();
  TRACE();
  TRACE();
  EXPECT_EQ(PX, -FARPIXEL);
}

TEST_F(OnMachine, ToneFollowsTheTipsDistanceAndHoldsBelowNineteenHertz) {
  // The nephroid at quarter turns: (0, 4), (-2, 0), (0, -4), (2, 0).
  curve(2, 1, 1, 1.0, TWO_PI / 4);
  RESTART();
  EXPECT_EQ(pc::speaker_frequency(), 0u);
  TRACE();
  EXPECT_EQ(pc::speaker_frequency(), 0u) << "silent until v";
  SOUNDFLAG = true;
  std::vector<unsigned> heard;
  for (int step = 0; step < 4; ++step) {
    TRACE();
    heard.push_back(pc::speaker_frequency());
  }
  EXPECT_EQ(heard, (std::vector<unsigned>{142, 285, 142, 285}));

  // Rolling inside with b = k = a / 2 the tip runs along a diameter and
  // passes the centre, where the pitch would be 0: the tone stays.
  curve(1, 0.5, 0.5, -1.0, TWO_PI / 8);
  RESTART();
  heard.clear();
  for (int step = 0; step < 4; ++step) {
    TRACE();
    heard.push_back(pc::speaker_frequency());
  }
  EXPECT_EQ(heard, (std::vector<unsigned>{50, 50, 50, 71}));

  // Zoomed in, the same tip sounds higher.
  curve(2, 1, 1, 1.0, TWO_PI / 4);
  HALFX *= 0.666;
  SETBOUNDS();
  RESTART();
  TRACE();
  EXPECT_EQ(pc::speaker_frequency(), 429u);
}

struct ColourRun {
  const char* name;
  const char* adapter;
  std::vector<int> colours;  // drawing colours, from the start value
};

void PrintTo(const ColourRun& c, std::ostream* os) { *os << c.name; }

class ColourCadence : public OnMachine, public ::testing::WithParamInterface<ColourRun> {
  void SetUp() override { start(GetParam().adapter); }
};

TEST_P(ColourCadence, ColourChangesEveryLengthStepsWithTheFillEightAhead) {
  RANDOMIZEFLAG = false;
  curve(2, 1, 1, 1.0, 0.1);
  const std::vector<int>& expected = GetParam().colours;
  std::vector<int> seen{pc::getcolor()};
  const int steps = LENGTH * static_cast<int>(expected.size() - 1);
  for (int step = 1; step <= steps; ++step) {
    const int before = pc::getcolor();
    CADENCE();
    if (pc::getcolor() == before) continue;
    EXPECT_EQ(step % LENGTH, 0) << "colour changed at step " << step;
    seen.push_back(pc::getcolor());
    // The fill follows from the colour before the change.
    const int corners[] = {100, 100, 200, 100, 150, 180, 100, 100};
    pc::fillpoly(4, corners);
    EXPECT_EQ(static_cast<int>(pc::getpixel(150, 120)), (before + 7) % MAXCOLOR + 1);
  }
  EXPECT_EQ(seen, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, ColourCadence,
    ::testing::Values(ColourRun{"vga", "", {1, 3, 5, 7, 9, 11, 13, 15, 2, 4, 6, 8, 10, 12, 14, 1}},
                      ColourRun{"cga", "adapter cga\n", {1, 3, 2, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnMachine, MonoModeKeepsOneColour) {
  RANDOMIZEFLAG = false;
  MONOFLAG = true;
  COLOR = MAXCOLOR;
  pc::setcolor(COLOR);
  for (int step = 0; step < 2000; ++step) CADENCE();
  EXPECT_EQ(pc::getcolor(), 15);
}

// A new curve shows as a restart: the angle goes back to 0.
struct NewCurveCase {
  const char* name;
  bool mono;
  WORD length, metalength;
  int steps;  // steps to the new curve
};

void PrintTo(const NewCurveCase& c, std::ostream* os) { *os << c.name; }

class NewCurve : public OnMachine, public ::testing::WithParamInterface<NewCurveCase> {};

TEST_P(NewCurve, ComesAfterLengthTimesMetalengthSteps) {
  const NewCurveCase& c = GetParam();
  curve(2, 1, 1, 1.0, 0.001);
  MONOFLAG = c.mono;
  LENGTH = c.length;
  METALENGTH = c.metalength;
  RESTART();
  for (int step = 1; step < c.steps; ++step) {
    DRAWSTEP();
    ASSERT_GT(T, 0.0) << "new curve already at step " << step;
  }
  EXPECT_EQ(A, 2.0);
  DRAWSTEP();
  EXPECT_EQ(T, 0.0);
  EXPECT_NE(A, 2.0);  // a random one, at least 0.2
  EXPECT_EQ(METACOUNTER, 1);
  EXPECT_EQ(COUNTER, 1);
}

INSTANTIATE_TEST_SUITE_P(Cadence, NewCurve,
                         ::testing::Values(NewCurveCase{"colour", false, 50, 16, 800},
                                           NewCurveCase{"mono", true, 50, 16, 800},
                                           NewCurveCase{"short", false, 20, 2, 40},
                                           NewCurveCase{"mono_beyond_a_word", true, 1800, 64, 65534}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnMachine, WithoutAutomaticRandomisationTheCurveGoesOn) {
  for (bool mono : {false, true}) {
    curve(2, 1, 1, 1.0, 0.001);
    MONOFLAG = mono;
    RANDOMIZEFLAG = false;
    RESTART();
    for (int step = 0; step < 2000; ++step) DRAWSTEP();
    EXPECT_NEAR(T, 2.0, 1e-9);
    EXPECT_EQ(A, 2.0);
  }
}

}  // namespace
}  // namespace velko3
