// The Julia set object: defaults, restart from the fixed points, flock
// sizes, random parameters, and inverse iteration that never goes bad.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine_memory_display.h"
#include "frame.h"
#include "julia.h"
#include "pc/system.h"

namespace quorimax {

namespace {

class EngineJulia : public ::testing::Test {
 protected:
  MemoryDisplay display;
  Julia julia;
  void SetUp() override {
    pc::srand15(1234);
    julia.InstallDisplay(&display);
    julia.frameptr->Set(110, 10, 310, 210);
  }

  int LitPixels() const {
    int n = 0;
    for (int y = 10; y <= 210; ++y)
      for (int x = 110; x <= 310; ++x) n += display.at(x, y) != 0;
    return n;
  }
};

TEST(EngineJuliaDefaults, FreshPanelHasTheDefaultMapAndNoArrays) {
  Julia j;
  EXPECT_EQ(j.degree, 4);
  EXPECT_EQ(j.flockcount, 20);
  EXPECT_EQ(j.hashlength, 1777u);
  EXPECT_TRUE(j.c == Complex(-0.054033, 0.22306034));
  EXPECT_TRUE(j.k == Complex(-0.00555353, -0.644392));
  EXPECT_TRUE(j.q == Complex(-0.7, 0.4));
  EXPECT_EQ(j.frameptr, nullptr);
  EXPECT_EQ(j.image, nullptr);
  EXPECT_EQ(j.flock, nullptr);
  EXPECT_EQ(j.flockimage, nullptr);
  EXPECT_EQ(j.hasharray, nullptr);
}

// A panel may be restarted before it is bound to the screen: it seeds its
// flock and, with no view yet, draws nothing instead of failing.
TEST(EngineJuliaUnbound, RestartsAndStepsWithoutAFrame) {
  pc::srand15(5);
  Julia j;
  j.Reset(0);
  EXPECT_NEAR(j.flock[0].re, 1.24219, 1e-5);
  j.Update();
  j.Zoom(0.5);
  j.Pan(1, 1);
  EXPECT_EQ(j.frameptr, nullptr);
  EXPECT_NEAR(j.flock[0].re, 1.24219, 1e-5);  // not stepped
}

TEST_F(EngineJulia, ResetSeedsFromTheFixedPointOfLargestModulus) {
  julia.Reset(0);
  EXPECT_NEAR(julia.flock[0].re, 1.24219, 1e-5);
  EXPECT_NEAR(julia.flock[0].im, -0.00808, 1e-5);
  EXPECT_GE(julia.frameptr->range, 1.24222);
  // The rest of the flock are preimages of the point before.
  for (int i = 1; i < julia.flockcount; ++i) {
    julia.JuliaPreimage(julia.flock[i - 1]);
    bool one_of_them = false;
    for (int g = 0; g < 4; ++g) one_of_them |= julia.image[g] == julia.flock[i];
    EXPECT_TRUE(one_of_them) << i;
  }

  // The quadratic map's fixed points, 0.5 -+ t, in that order.
  julia.Free();
  julia.Set_degree(2);
  julia.c = Complex(-1, 0);
  julia.Reset(0);
  julia.JuliaFixed();
  EXPECT_NEAR(julia.image[0].re, (1 - std::sqrt(5.0)) / 2, 1e-15);
  EXPECT_NEAR(julia.image[1].re, (1 + std::sqrt(5.0)) / 2, 1e-15);
  EXPECT_TRUE(julia.flock[0] == julia.image[1]);
}

TEST_F(EngineJulia, TableSizeFollowsTheLayout) {
  julia.Reset(1);
  EXPECT_EQ(julia.hashlength, 15991u);
  julia.Free();
  EXPECT_EQ(julia.hasharray, nullptr);
  EXPECT_EQ(julia.flock, nullptr);
  julia.Reset(0);
  EXPECT_EQ(julia.hashlength, 1777u);
  // A Reset without a Free first does not lose the arrays (the sanitizer
  // build would report them).
  julia.Reset(1);
  EXPECT_EQ(julia.hashlength, 15991u);
}

// Equal counts keep the order in which they were counted (the pictures
// depend on it); numbers that went bad come last, in their order too; a
// second sort starts from fresh counts.
TEST_F(EngineJulia, SortIsStableAndPutsBadNumbersLast) {
  julia.Set_degree(2);
  julia.flockcount = 6;
  julia.Reset(0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Entry {
    int hitcount;
    bool inframe;
    double re;
  };
  const std::vector<std::vector<Entry>> rounds = {
      {{3, true, 0}, {1, true, 1}, {2, false, 2}, {1, false, nan}, {1, true, 4}, {300, false, 5},
       {0, true, 6}, {2, true, 7}, {256, true, 8}, {3, false, 9}, {1, true, 10}, {5, false, nan}},
      {{2, true, 0}, {2, true, 1}, {1, true, 2}, {2, true, 3}, {1, true, 4}, {2, true, 5},
       {1, true, 6}, {1, true, 7}, {2, true, 8}, {1, true, 9}, {2, true, 10}, {1, true, 11}},
  };
  const std::vector<std::vector<int>> expected = {{6, 1, 4, 10, 2, 7, 0, 9, 5, 8, 3, 11},
                                                  {2, 4, 6, 7, 9, 11, 0, 1, 3, 5, 8, 10}};
  for (std::size_t r = 0; r < rounds.size(); ++r) {
    for (int i = 0; i < 12; ++i) {
      Imagepair& p = julia.flockimage[i];
      p.vpixel.hitcount = static_cast<std::uint16_t>(rounds[r][i].hitcount);
      p.inframe = rounds[r][i].inframe;
      p.root = Complex(rounds[r][i].re, i);
    }
    julia.Sort();
    for (int i = 0; i < 12; ++i) EXPECT_EQ(julia.flockimage[i].root.im, expected[r][i]) << "round " << r << " place " << i;
  }
}

TEST_F(EngineJulia, UpdateKeepsTheLeastHitPreimagesAndDrawsThem) {
  for (const int degree : {2, 3, 4}) {
    julia.Free();
    julia.Set_degree(degree);
    julia.flockcount = static_cast<std::int16_t>(degree);  // the smallest flock
    julia.Reset(0);
    for (int step = 0; step < 50; ++step) {
      julia.Update();
      // Only the kept front is placed (UpdateDoesWhatItsPartsDo checks it
      // against a whole sort).
      for (int i = 1; i < degree; ++i)
        EXPECT_LE(julia.flockimage[i - 1].vpixel.hitcount, julia.flockimage[i].vpixel.hitcount);
      // The new flock is the front of the sorted preimages.
      for (int i = 0; i < degree; ++i) EXPECT_TRUE(julia.flock[i] == julia.flockimage[i].root);
    }
    EXPECT_EQ(julia.Get_flockcount(), degree);
  }
  EXPECT_GT(LitPixels(), 0);
}

// A step counts, orders and draws as its parts one after the other do:
// with the screen read directly (the loop that counts while it solves) as
// through the display one Stow at a time, at each degree, in the frame and
// zoomed in so that most points land off it, in the table; with an even
// and an odd number of preimages (the counts of the back half end on it).
TEST(EngineJuliaStep, UpdateDoesWhatItsPartsDo) {
  struct Case {
    int degree, flock;
  };
  for (const Case c : {Case{2, 30}, Case{3, 30}, Case{3, 25}, Case{4, 30}}) {
    const int degree = c.degree, flock = c.flock;
    for (const double zoom : {1.0, 0.02}) {
      ViewedDisplay viewed;
      MemoryDisplay plain;
      Julia fused, parts;
      fused.InstallDisplay(&viewed);
      parts.InstallDisplay(&plain);
      for (Julia* j : {&fused, &parts}) {
        j->frameptr->Set(110, 10, 310, 210);
        j->Set_degree(degree);
        j->flockcount = static_cast<std::int16_t>(flock);
        pc::srand15(77);
        j->Reset(0);
        j->Zoom(zoom);
      }
      for (int step = 0; step < 300; ++step) {
        fused.Update();
        parts.ComputeStow();
        parts.Sort();
        parts.ShowCopy();
        for (int i = 0; i < flock; ++i)
          ASSERT_TRUE(fused.flock[i] == parts.flock[i]) << degree << " zoom " << zoom << " step " << step;
      }
      // The kept entries, the front of the order: the step places no others.
      for (int i = 0; i < flock; ++i) {
        const Imagepair &a = fused.flockimage[i], &b = parts.flockimage[i];
        EXPECT_EQ(std::memcmp(&a.root, &b.root, sizeof(Complex)), 0) << i;
        EXPECT_TRUE(a.vpixel == b.vpixel) << i;
        EXPECT_EQ(a.vpixel.hitcount, b.vpixel.hitcount) << i;
        EXPECT_EQ(a.inframe, b.inframe) << i;
        EXPECT_EQ(a.color, b.color) << i;
      }
      ASSERT_EQ(fused.hashlength, parts.hashlength);
      int stored = 0;
      for (std::uint32_t h = 0; h < fused.hashlength; ++h) {
        EXPECT_TRUE(fused.hasharray[h] == parts.hasharray[h]) << h;
        EXPECT_EQ(fused.hasharray[h].hitcount, parts.hasharray[h].hitcount) << h;
        stored += fused.hasharray[h].hitcount != 0;
      }
      EXPECT_TRUE(viewed.pixels == plain.pixels) << degree << " zoom " << zoom;
      if (zoom < 1.0) {
        EXPECT_GT(stored, 100);  // the table was used
      }
    }
  }
}

struct FlockCase {
  int degree, start;
  double factor, max;
  int expected;
};

TEST_F(EngineJulia, MultFlockcountTruncatesAnExtendedProductAndClamps) {
  const FlockCase cases[] = {
      {4, 20, 3.0, 100, 60},     {4, 60, 0.3333333333333333, 100, 19},
      {4, 20, 1.5, 100, 30},     {4, 30, 0.6666666666666666, 100, 19},
      {4, 20, 0.5, 100, 10},     {4, 20, 0.1, 100, 4},
      {2, 20, 0.01, 100, 2},     {4, 40, 3.0, 100, 100},
      {4, 25, 0.5, 100, 12},     {4, 150, 2.0, 200.7, 200},
      {4, 20, 0.1, 3, 3},  // the upper limit wins over the degree
      {4, 20, 1e300, 200, 200},
  };
  for (const auto& c : cases) {
    julia.Set_degree(c.degree);
    julia.flockcount = static_cast<std::int16_t>(c.start);
    julia.Mult_flockcount(c.factor, c.max);
    EXPECT_EQ(julia.Get_flockcount(), c.expected) << c.start << " x " << c.factor;
  }
}

TEST_F(EngineJulia, RandomizeStaysInsideItsBoundAndDrawsAllThree) {
  for (const int degree : {2, 3, 4}) {
    julia.Set_degree(degree);
    const double bound = 1.1 * std::sqrt(static_cast<double>(degree));
    double largest = 0;
    for (int i = 0; i < 500; ++i) {
      const Complex c = julia.c, k = julia.k, q = julia.q;
      julia.Randomize();
      const double sum = julia.c.Magnitude() + julia.k.Magnitude() + julia.q.Magnitude();
      EXPECT_LE(sum, bound);
      largest = std::max(largest, sum);
      EXPECT_TRUE(julia.c != c || julia.k != k || julia.q != q);
      EXPECT_LE(julia.q.Magnitude(), 1.1);  // drawn even where the map ignores it
    }
    EXPECT_GT(largest, 0.8 * bound);
  }
}

TEST(EngineRandom, RangesAndReachableEnds) {
  pc::srand15(99);
  bool zero = false, one = false, origin = false;
  for (int i = 0; i < 200000; ++i) {
    const int r = random(7);
    ASSERT_TRUE(r >= 0 && r < 7);
    const double x = randomreal();
    ASSERT_TRUE(x >= 0.0 && x <= 1.0);
    zero |= x == 0.0;
    one |= x == 1.0;
    const double s = randomsignreal();
    ASSERT_TRUE(s >= -1.0 && s <= 1.0);
    const Complex u = randomunitcomplex();
    ASSERT_NEAR(u.Magnitude(), 1.0, 1e-12);
    const Complex z = randomcomplex();
    ASSERT_LE(z.Magnitude(), 1.0 + 1e-15);
    origin |= z.re == 0.0 && z.im == 0.0;
  }
  EXPECT_TRUE(zero);
  EXPECT_TRUE(one);
  EXPECT_TRUE(origin);
  // The scaling in 32 bits: a top 15-bit value times n stays below n.
  EXPECT_EQ(random(1), 0);
}

// Each function takes its 15-bit values from the generator in a fixed order
// and scales them as r * n / 32768: the values were worked out once from the
// functions, so a wrong scaling or order moves them.
TEST(EngineRandom, DrawsFollowTheGeneratorInOrder) {
  const struct {
    unsigned seed;
    int below7, below10000;
    double real, signreal;
    Complex unit, inside;  // randomunitcomplex(), then randomcomplex(): the angle first
  } cases[] = {
      {1u, 0, 39, 0.33513351335133512, -0.93359335933593357, {-0.61655235958882781, 0.78731390682843194},
       {0.11013683375076289, 0.52553700994540653}},
      {77u, 5, 5037, 0.50425042504250428, -0.81818181818181812, {0.64411034082952134, -0.7649325910408562},
       {-0.3104354466243715, -0.77933048938015048}},
      {4242u, 5, 921, 0.8393839383938394, 0.58435843584358427, {0.51219391125666425, -0.85886983721143706},
       {0.0027339079372736439, -0.64455865851019312}},
  };
  for (const auto& c : cases) {
    pc::srand15(c.seed);
    EXPECT_EQ(random(7), c.below7) << c.seed;
    EXPECT_EQ(random(10000), c.below10000) << c.seed;
    EXPECT_EQ(randomreal(), c.real) << c.seed;
    EXPECT_EQ(randomsignreal(), c.signreal) << c.seed;
    const Complex unit = randomunitcomplex();
    EXPECT_DOUBLE_EQ(unit.re, c.unit.re) << c.seed;
    EXPECT_DOUBLE_EQ(unit.im, c.unit.im) << c.seed;
    const Complex inside = randomcomplex();
    EXPECT_DOUBLE_EQ(inside.re, c.inside.re) << c.seed;
    EXPECT_DOUBLE_EQ(inside.im, c.inside.im) << c.seed;
  }
}

// The flock after a restart: the fixed point, then for each further point
// the preimage that the next random(degree) picks.
TEST_F(EngineJulia, ResetPicksEachPreimageByTheNextRandomIndex) {
  for (const int degree : {2, 3, 4}) {
    julia.Free();
    julia.Set_degree(degree);
    julia.c = Complex(-0.12, 0.75);
    julia.k = Complex(-0.3, 0.2);
    pc::srand15(321);
    julia.Reset(0);
    pc::srand15(321);
    for (int i = 1; i < julia.flockcount; ++i) {
      julia.JuliaPreimage(julia.flock[i - 1]);
      const int g = random(degree);
      EXPECT_TRUE(julia.flock[i] == julia.image[g]) << degree << " point " << i;
    }
  }
}

TEST_F(EngineJulia, OtherDegreesLeaveTheImageAlone) {
  julia.Reset(0);
  julia.image[0] = Complex(7, 7);
  julia.Set_degree(5);
  julia.JuliaFixed();
  julia.JuliaPreimage(Complex(1, 1));
  EXPECT_TRUE(julia.image[0] == Complex(7, 7));
}

// Maps where the solvers meet their degenerate inputs, or numbers overflow:
// the flock stays finite and the panel keeps drawing.
TEST_F(EngineJulia, FlockNeverGoesBad) {
  struct Case {
    int degree;
    Complex c, k, q;
    const char* what;
  };
  const Case cases[] = {
      {3, Complex(0.3, 0.1), Complex(0.0), Complex(0.0), "cubic without linear term"},
      {3, Complex(0.0), Complex(1.0), Complex(0.0), "fixed points of z^3 + z"},
      {4, Complex(0.2, -0.3), Complex(0.0), Complex(-0.7, 0.4), "quartic without linear term"},
      {4, Complex(0.0), Complex(1.0), Complex(0.0), "fixed points of z^4 + z"},
      {4, Complex(1e300, 1e300), Complex(1e300), Complex(-1e300, 1e300), "overflowing quartic"},
      {3, Complex(1e308, -1e308), Complex(1e308, 1e308), Complex(0.0), "overflowing cubic"},
  };
  for (const auto& c : cases) {
    julia.Free();
    display.pixels.assign(display.pixels.size(), 0);
    julia.Set_degree(c.degree);
    julia.c = c.c;
    julia.k = c.k;
    julia.q = c.q;
    julia.flockcount = 20;
    julia.Reset(0);
    for (int step = 0; step < 200; ++step) {
      julia.Update();
      for (int i = 0; i < julia.flockcount; ++i) ASSERT_TRUE(Isfinite(julia.flock[i])) << c.what << " step " << step;
    }
    if (c.c.Magnitude() < 10) {
      EXPECT_GT(LitPixels(), 100) << c.what;
    }
  }

  // A flock that was poisoned from outside recovers at the next step.
  julia.Free();
  julia.Set_degree(2);
  julia.c = Complex(-0.5, 0.5);
  julia.Reset(0);
  julia.flock[3] = Complex(std::numeric_limits<double>::quiet_NaN(), 0);
  julia.flock[4] = Complex(std::numeric_limits<double>::infinity(), 1);
  julia.Update();
  for (int i = 0; i < julia.flockcount; ++i) EXPECT_TRUE(Isfinite(julia.flock[i])) << i;
}

// Zoomed in, most of the set lies off the frame and its base pixels soon
// outnumber a grid panel's 1777 slots: the table grows and drawing goes on.
TEST_F(EngineJulia, ZoomedInPanelOutgrowsItsTableAndKeepsDrawing) {
  julia.Set_degree(2);
  julia.c = Complex(-0.12, 0.75);
  julia.Reset(0);
  julia.Zoom(0.1);
  // Centred on the repelling fixed point, which lies on the set.
  julia.Pan(julia.seed.re / 0.1, julia.seed.im / 0.1);
  for (int i = 0; i < 3000; ++i) julia.Update();
  EXPECT_GT(julia.hashlength, 1777u);
  int entries = 0;
  for (std::uint32_t i = 0; i < julia.hashlength; ++i) {
    const std::uint16_t count = julia.hasharray[i].hitcount;
    entries += count != 0;
    EXPECT_LE(count, 15);
  }
  EXPECT_GT(entries, 1777);
  const int lit = LitPixels();
  for (int i = 0; i < 100; ++i) julia.Update();
  EXPECT_GT(LitPixels(), lit);
  // Free releases the grown table.
  julia.Free();
  EXPECT_EQ(julia.hasharray, nullptr);
}

TEST_F(EngineJulia, ParameterStepsZoomAndPan) {
  Julia other;
  other.c = Complex(1, 2);
  other.k = Complex(3, 4);
  other.q = Complex(5, 6);
  other.degree = 2;
  julia.Copyparams(other);
  EXPECT_TRUE(julia.c == Complex(1, 2) && julia.k == Complex(3, 4) && julia.q == Complex(5, 6));
  EXPECT_EQ(julia.degree, 4);
  julia.Bump_c(Complex(0.5, 0));
  julia.Bump_k(Complex(0, 0.5));
  julia.Bump_q(Complex(-1, -1));
  EXPECT_TRUE(julia.c == Complex(1.5, 2) && julia.k == Complex(3, 4.5) && julia.q == Complex(4, 5));

  julia.Zoom(0.5);
  EXPECT_EQ(julia.frameptr->zoomfactor, 0.5);
  julia.Pan(1, -2);
  EXPECT_EQ(julia.frameptr->cx, 0.5);
  EXPECT_EQ(julia.frameptr->cy, -1.0);
}

}  // namespace

}  // namespace quorimax
