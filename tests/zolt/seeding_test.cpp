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
// picture saved with its seed only comes back if they do.
TEST_F(SeedingTest, RandomValuesAreDrawnInTheirOrder) {
  run([&] {
    vga();
    // The next n raw values of the generator seeded with seed, which is then
    // seeded again for the code under test.
    auto raws = [&](unsigned seed, int n) {
      pc::srand15(seed);
      std::vector<double> r;
      for (int i = 0; i < n; ++i) r.push_back(pc::rand15());
      pc::srand15(seed);
      return r;
    };
    // 32-bit scaling of the raw value, then the window.
    auto worldx = [&](double raw) { return lox + std::trunc(raw * 32767 / 32768) * (hix - lox) / 32767.0; };
    auto worldy = [&](double raw) { return loy + std::trunc(raw * 32767 / 32768) * (hiy - loy) / 32767.0; };

    std::vector<double> r = raws(4242, 2);
    const fpair point = randompoint();
    EXPECT_DOUBLE_EQ(point.x, worldx(r[0]));
    EXPECT_DOUBLE_EQ(point.y, worldy(r[1]));

    // Rule 3: direction, start, end; the line's new palette draws after them.
    steptype = 3;
    int lines = 0;
    for (unsigned seed = 1000; seed < 1000 + 8 * 7717; seed += 7717) {
      screenstep = 0;
      r = raws(seed, 3);
      const fpair first = startfp();
      const fpair second = startfp();
      const bool across = std::trunc(r[0] * 2 / 32768) == 1;
      const double start = across ? worldy(r[1]) : worldx(r[1]);
      const double end = across ? worldy(r[2]) : worldx(r[2]);
      lines += across;
      if (across) {
        EXPECT_DOUBLE_EQ(first.y, start);
        EXPECT_DOUBLE_EQ(second.y, start + (end - start) / (hix - lox) * (hiy - loy) / maxx);
      } else {
        EXPECT_DOUBLE_EQ(first.x, start);
        EXPECT_DOUBLE_EQ(second.x, start + (end - start) / (hiy - loy) * (hix - lox) / maxy);
      }
    }
    EXPECT_GT(lines, 0);
    EXPECT_LT(lines, 8);

    // Rule 4: direction, wave count, start, end, then the amplitude's value.
    steptype = 4;
    int acrosses = 0;
    for (unsigned seed = 1000; seed < 1000 + 8 * 7717; seed += 7717) {
      screenstep = 0;
      r = raws(seed, 5);
      const fpair first = startfp();
      const fpair second = startfp();
      const bool across = std::trunc(r[0] * 2 / 32768) == 1;
      const double k = std::trunc(r[1] * 7 / 32768) + 2;
      const double freq = 2 * k * 3.141592653 / (hix - lox);
      const double start = across ? worldy(r[2]) : worldx(r[2]);
      const double end = across ? worldy(r[3]) : worldx(r[3]);
      const double extent = across ? maxy : maxx;
      const double m = std::min({start, extent - start, end, extent - end});
      const double n = std::trunc(r[4] * m / 32768) + 10;
      acrosses += across;
      if (across) {
        const double amp = n * (hiy - loy) / maxy;
        const double slope = (end - start) / (hix - lox);
        const double x = lox + (hix - lox) / maxx;
        EXPECT_DOUBLE_EQ(first.y, start);
        EXPECT_DOUBLE_EQ(second.y, amp * std::sin((x - lox) * freq) + (start + slope * (hiy - loy) / maxx));
      } else {
        const double amp = n * (hix - lox) / maxx;
        const double slope = (end - start) / (hiy - loy);
        const double y = loy + (hiy - loy) / maxy;
        EXPECT_DOUBLE_EQ(first.x, start);
        EXPECT_DOUBLE_EQ(second.x, amp * std::sin((y - loy) * freq) + (start + slope * (hix - lox) / maxy));
      }
    }
    EXPECT_GT(acrosses, 0);
    EXPECT_LT(acrosses, 8);

    // A new VGA palette: blue, green, red for each colour, no darker than 12.
    r = raws(4242, 3);
    randomizepalette();
    const std::uint32_t got = pc::screen().rgb[1];
    pc::palettetype pal;
    pc::getpalette(&pal);
    auto component = [](double raw) { return static_cast<int>(raw * 256 / 32768) | 12; };
    pc::setrgbpalette(pal.colors[1], component(r[2]), component(r[1]), component(r[0]));
    EXPECT_EQ(got, pc::screen().rgb[1]);
  });
}

// Rule 0, and any rule number a file may hold that has no rule of its own.
TEST_F(SeedingTest, RandomPointsAndUnknownRulesSeedInsideTheWindow) {
  for (int rule : {0, 5, 7, -3, 32767}) {
    run([&] {
      initglobals();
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
      initglobals();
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
      initglobals();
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
      initglobals();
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
