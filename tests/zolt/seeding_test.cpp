// The seeding rules: where seeds go, how long a path lasts, and the
// automatic parameter changes at the ends of paths.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "pc/system.h"
#include "seeding.h"
#include "trail.h"
#include "zolt_machine.h"

namespace zolt {
namespace {

using SeedingTest = ZoltMachine;

bool inwindow(const fpair& p) { return p.x >= lox && p.x < hix && p.y >= loy && p.y < hiy; }

TEST_F(SeedingTest, RandomIntegersCoverTheirRangeWithout16BitOverflow) {
  pc::srand15(12345);
  int largest = 0;
  for (int i = 0; i < 20000; ++i) {
    const int r = randomint(32767);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 32767);
    largest = std::max(largest, r);
    const int small = randomint(7);
    ASSERT_GE(small, 0);
    ASSERT_LT(small, 7);
  }
  EXPECT_GT(largest, 32000);
}

// The generator's values go to the right places in the right order: a
// picture saved with its seed only comes back if they do. The values are
// worked out once from the rules on the default window (-20..20, -16..16):
// a wrong scaling, order or formula moves them.
struct SeededStart {
  unsigned seed;
  fpair first, second;  // the first two points of the path
};

// Rule 3: a straight line, across (from the left edge) or down (from the top).
const SeededStart LINE_STARTS[] = {
    {1000, {-20, -2.2681356242561108}, {-19.937402190923319, -2.2782432781788877}},
    {8717, {5.6086916714987645, -16}, {5.6293410429417099, -15.933194154488518}},
    {16434, {-20, 11.243018890957366}, {-19.937402190923319, 11.228911946363075}},
    {24151, {-17.50236518448439, -16}, {-17.492139253856212, -15.933194154488518}},
    {31868, {-20, -7.2458265938291575}, {-19.937402190923319, -7.2238702312858853}},
    {39585, {-0.61342204046754389, -16}, {-0.61361636500596095, -15.933194154488518}},
    {47302, {-20, 6.2653279213843192}, {-19.937402190923319, 6.2432199501454591}},
    {55019, {16.276741843928342, -16}, {16.266120892926988, -15.933194154488518}},
};

// Rule 4: a sine wave about such a line.
const SeededStart WAVE_STARTS[] = {
    {1000, {-20, -10.341624195074314}, {-19.937402190923319, -10.31047404850459}},
    {8717, {13.521530808435315, -16}, {13.608113709232358, -15.933194154488518}},
    {16434, {-20, -0.024903103732413001}, {-19.937402190923319, 0.01558384913504755}},
    {24151, {-13.583788567766351, -16}, {-13.507771808410606, -15.933194154488518}},
    {31868, {-20, 10.291817987609484}, {-19.937402190923319, 10.281271919471106}},
    {39585, {-0.68788720358897848, -16}, {-0.63098058055299999, -15.933194154488518}},
    {47302, {-20, -11.393414105655079}, {-19.937402190923319, -11.361115449442579}},
    {55019, {12.206793420209358, -16}, {12.249800547326251, -15.933194154488518}},
};

TEST_F(SeedingTest, RandomValuesAreDrawnInTheirOrder) {
  run([&] {
    vga();
    pc::srand15(4242);
    const fpair point = randompoint();
    EXPECT_DOUBLE_EQ(point.x, 13.245643482772302);
    EXPECT_DOUBLE_EQ(point.y, -13.052644428846095);

    const struct {
      int rule;
      const SeededStart* starts;
    } rules[] = {{3, LINE_STARTS}, {4, WAVE_STARTS}};
    for (const auto& r : rules) {
      steptype = static_cast<std::int16_t>(r.rule);
      int acrosses = 0;
      for (int i = 0; i < 8; ++i) {
        const SeededStart& expected = r.starts[i];
        screenstep = 0;
        pc::srand15(expected.seed);
        const fpair first = startfp();
        const fpair second = startfp();
        EXPECT_DOUBLE_EQ(first.x, expected.first.x) << "rule " << r.rule << " seed " << expected.seed;
        EXPECT_DOUBLE_EQ(first.y, expected.first.y) << "rule " << r.rule << " seed " << expected.seed;
        EXPECT_DOUBLE_EQ(second.x, expected.second.x) << "rule " << r.rule << " seed " << expected.seed;
        EXPECT_DOUBLE_EQ(second.y, expected.second.y) << "rule " << r.rule << " seed " << expected.seed;
        acrosses += expected.first.x == lox;
      }
      // The seeds try both directions.
      EXPECT_GT(acrosses, 0) << r.rule;
      EXPECT_LT(acrosses, 8) << r.rule;
    }

    // A new VGA palette: blue, green, red for each colour, no darker than 12.
    pc::srand15(4242);
    randomizepalette();
    EXPECT_EQ(pc::screen().rgb[1], 0xDF1CDFu);
  });
}

// Rule 0, and any rule number a file may hold that has no rule of its own.
TEST_F(SeedingTest, RandomPointsAndUnknownRulesSeedInsideTheWindow) {
  for (int rule : {0, 5, 7, -3, 32767}) {
    run([&] {
      started();
      vga();
      steptype = static_cast<std::int16_t>(rule);
      lox = 2;
      hix = 3;
      loy = -100;
      hiy = -99;
      for (int i = 0; i < 2000; ++i) {
        const fpair seed = startfp();
        ASSERT_TRUE(inwindow(seed)) << "rule " << rule << ": " << seed.x << ", " << seed.y;
      }
      EXPECT_EQ(screenstep, 0) << rule;
    });
  }
}

TEST_F(SeedingTest, DiagonalSweepSeeds638TrailsThenRaisesAlpha) {
  struct Case {
    double alpha, after;
  } cases[] = {{2.7, 3.2}, {4.7, -5.0}, {5.0, -5.0}, {-5.0, -4.5}};
  for (const Case& c : cases) {
    run([&] {
      started();
      vga();
      ASSERT_EQ(maxx, 639);
      steptype = 2;
      alpha = c.alpha;
      step = 5;
      fullflag = 1;
      for (int k = 0; k < 637; ++k) {
        const fpair seed = startfp();
        ASSERT_DOUBLE_EQ(seed.x, -20 + k * 40.0 / 639) << k;
        ASSERT_DOUBLE_EQ(seed.y, -16 + k * 32.0 / 639) << k;
      }
      EXPECT_DOUBLE_EQ(alpha, c.alpha);
      pc::putpixel(100, 100, 3);
      const fpair last = startfp();  // the 638th
      EXPECT_DOUBLE_EQ(last.x, -20 + 637 * 40.0 / 639);
      EXPECT_DOUBLE_EQ(alpha, c.after) << c.alpha;
      EXPECT_EQ(pc::getpixel(100, 100), 0u);
      EXPECT_EQ(step, 0);
      EXPECT_EQ(fullflag, 0);
      EXPECT_EQ(screenstep, 0);
      const fpair again = startfp();
      EXPECT_DOUBLE_EQ(again.x, -20);
      EXPECT_DOUBLE_EQ(again.y, -16);
    });
  }
}

TEST_F(SeedingTest, DiagonalSweepPastItsEndAfterAModeSwitchStillEnds) {
  run([&] {
    vga();
    steptype = 2;
    screenstep = 600;  // part way along a VGA sweep
    gdriver = pc::CGA;
    gmode = pc::CGAC0;
    startgraphics();  // as the e key does: maxx is now 319
    startfp();
    EXPECT_EQ(screenstep, 0);
    EXPECT_DOUBLE_EQ(alpha, 3.2);
  });
}

// Trails drawn with no map steps: the ring and the grid advance as usual.
TEST_F(SeedingTest, GridRunsEveryResolutionInFullAndStartsOverPastTheScreenWidth) {
  run([&] {
    vga();
    steptype = 1;
    maxiteration = 0;
    spinflag = 0;
    // The first 100 seeds lie on the 10 by 10 grid, row by row.
    for (int k = 0; k < 100; ++k) {
      const fpair seed = grid();
      ASSERT_DOUBLE_EQ(seed.x, -20 + (k % 10) * 4.0) << k;
      ASSERT_DOUBLE_EQ(seed.y, -16 + (k / 10) * 3.2) << k;
      trail();
    }
    EXPECT_EQ(resolution, 30);
    // The grid position follows the ring slot, which went on to 100.
    const fpair next = grid();
    EXPECT_DOUBLE_EQ(next.x, -20 + 10 * (40.0 / 30));
    EXPECT_DOUBLE_EQ(next.y, -16 + 3 * (32.0 / 30));

    std::map<int, long> seeds;  // resolution -> seeds run at it
    seeds[10] = 100;
    long count = 0;
    while (alpha == 2.7) {
      const int before = resolution;
      trail();
      ++count;
      if (resolution != before || alpha != 2.7) {
        seeds[before] = count;
        count = 0;
      }
    }
    EXPECT_EQ(resolution, 10);
    EXPECT_DOUBLE_EQ(alpha, 3.2);
    EXPECT_EQ(step, 1);  // the ring started over, and this trail took slot 0
    EXPECT_EQ(fullflag, 0);
    ASSERT_EQ(seeds.size(), 32u);  // 10, 30, ..., 630; 650 is past 639
    for (const auto& [res, n] : seeds) EXPECT_EQ(n, long{res} * res) << "resolution " << res;
  });
}

TEST_F(SeedingTest, EveryFinishedGridGetsANewPaletteExceptOnCga) {
  struct Case {
    int driver, mode;
    bool changes;
  } cases[] = {{pc::VGA, pc::VGAHI, true}, {pc::CGA, pc::CGAC0, false}};
  for (const Case& c : cases) {
    run([&] {
      started();
      gdriver = static_cast<std::int16_t>(c.driver);
      gmode = static_cast<std::int16_t>(c.mode);
      startgraphics();
      steptype = 1;
      const pc::ScreenView before = pc::screen();
      for (int k = 0; k < 99; ++k) startfp();
      EXPECT_EQ(pc::screen().rgb[1], before.rgb[1]);
      startfp();
      EXPECT_EQ(pc::screen().rgb[1] != before.rgb[1], c.changes) << c.driver;
      EXPECT_EQ(pc::getgraphmode(), c.mode) << c.driver;
    });
  }
}

// Rules 3 and 4 run along a horizontal path of maxx seeds or a vertical one
// of maxy seeds; a line starts with a new palette, a wave does not.
TEST_F(SeedingTest, LinesAndWavesRunTheWidthOrHeightOfTheScreen) {
  for (int rule : {3, 4}) {
    run([&] {
      started();
      vga();
      steptype = static_cast<std::int16_t>(rule);
      int horizontals = 0, verticals = 0;
      for (int path = 0; path < 12; ++path) {
        const std::uint32_t colour1 = pc::screen().rgb[1];
        std::vector<fpair> seeds{startfp()};
        EXPECT_EQ(pc::screen().rgb[1] != colour1, rule == 3) << "rule " << rule;
        while (screenstep != 0) seeds.push_back(startfp());
        const bool across = seeds[0].x == lox;
        (across ? horizontals : verticals)++;
        ASSERT_EQ(seeds.size(), across ? 639u : 479u) << "rule " << rule;
        for (std::size_t s = 0; s < seeds.size(); ++s) {
          if (across) {
            ASSERT_DOUBLE_EQ(seeds[s].x, lox + s * (hix - lox) / maxx);
          } else {
            ASSERT_DOUBLE_EQ(seeds[s].y, loy + s * (hiy - loy) / maxy);
          }
        }
        if (rule == 3) {
          // A straight line: equal steps across it.
          const auto& a = seeds[0];
          const auto& b = seeds[1];
          const auto& z = seeds[100];
          const double da = across ? b.y - a.y : b.x - a.x;
          const double dz = across ? z.y - a.y : z.x - a.x;
          EXPECT_NEAR(dz, 100 * da, 1e-9);
        }
      }
      EXPECT_GT(horizontals, 0) << rule;
      EXPECT_GT(verticals, 0) << rule;
    });
  }
}

// On CGA a new palette is a new mode, so every line starts in the next one.
TEST_F(SeedingTest, LinesOnCgaStepTheModeAtEveryLine) {
  run([&] {
    gdriver = pc::CGA;
    gmode = pc::CGAC0;
    startgraphics();
    steptype = 3;
    const int modes[] = {1, 2, 3, 4, 0, 1};
    for (int mode : modes) {
      startfp();
      EXPECT_EQ(pc::getgraphmode(), mode);
      EXPECT_EQ(gmode, mode);
      while (screenstep != 0) startfp();
    }
  });
}

}  // namespace
}  // namespace zolt
