#include "pacer.h"

#include <gtest/gtest.h>

namespace pc::hostlib {
namespace {

// Runs a program whose polls take `poll_cost_s` each for `seconds` of
// simulated time, sleeping whenever the pacer says so, and counts polls.
struct Simulation {
  double now_s = 0;
  std::uint64_t polls = 0;
  double slept_s = 0;

  void run(Pacer& pacer, double seconds, double poll_cost_s) {
    const double end = now_s + seconds;
    std::uint64_t since_check = 0;
    int countdown = 1;
    while (now_s < end) {
      now_s += poll_cost_s;
      ++polls;
      ++since_check;
      if (--countdown > 0) continue;
      const double sleep = pacer.check(now_s, since_check);
      since_check = 0;
      countdown = pacer.stride();
      now_s += sleep;
      slept_s += sleep;
    }
  }
};

TEST(Pacer, HoldsAFastProgramToItsPaceAndSleepsTheRest) {
  for (const int pace : {18, 300, 5000, 200000}) {
    SCOPED_TRACE(pace);
    Pacer pacer(pace);
    Simulation simulation;
    simulation.run(pacer, 10.0, 1e-7);
    EXPECT_NEAR(static_cast<double>(simulation.polls), pace * 10.0, pace * 10.0 * 0.01 + 2);
    EXPECT_GT(simulation.slept_s, 9.0);
  }
}

TEST(Pacer, NeverSleepsAProgramSlowerThanItsPace) {
  Pacer pacer(1000);
  Simulation simulation;
  simulation.run(pacer, 2.0, 0.002);  // 500 polls a second at most
  EXPECT_EQ(simulation.slept_s, 0);
}

TEST(Pacer, StartsAfreshAfterAStallInsteadOfRacing) {
  Pacer pacer(100);
  Simulation simulation;
  simulation.run(pacer, 1.0, 1e-6);
  const std::uint64_t before = simulation.polls;
  simulation.now_s += 5.0;  // a long computation without polls
  simulation.run(pacer, 1.0, 1e-6);
  // One second after the stall: about 100 polls, not the 600 it missed.
  EXPECT_NEAR(static_cast<double>(simulation.polls - before), 100, 3);
}

// A slower pace holds from the moment it is chosen: the polls made at the
// old pace are not repaid by a long sleep at the new one.
TEST(Pacer, TakesANewPaceFromTheMomentItIsChosen) {
  Pacer pacer(100);
  Simulation simulation;
  simulation.run(pacer, 1.0, 1e-6);
  pacer.slower();
  const std::uint64_t before = simulation.polls;
  simulation.run(pacer, 1.0, 1e-6);
  EXPECT_NEAR(static_cast<double>(simulation.polls - before), 50, 3);
}

TEST(Pacer, ChecksTheClockRarelyWhenUnthrottled) {
  Pacer pacer(1000);
  while (!pacer.unthrottled()) pacer.faster();
  Simulation simulation;
  simulation.run(pacer, 0.5, 1e-8);
  EXPECT_EQ(simulation.slept_s, 0);
  EXPECT_GT(pacer.stride(), 1000);
}

TEST(Pacer, KeepsChecksCloseEnoughForSmoothSleeps) {
  // At 2000 polls a second, at most 2 ms of polls pass between checks.
  Pacer pacer(2000);
  Simulation simulation;
  simulation.run(pacer, 1.0, 1e-8);
  EXPECT_LE(pacer.stride(), 4);
}

TEST(Pacer, ToldRelativeToTheProgramsOwnPaceWhereverItStarted) {
  struct Case {
    int start, own;
    int faster;  // steps up (down when negative)
    const char* told;
  };
  const Case cases[] = {
      {200, 8000, 0, "pace /40 (200 polls/s)"},  // a pace kept from an earlier run
      {400, 8000, 1, "pace /10 (800 polls/s)"},  // --pace 400, then Ctrl+F12
      {4000, 8000, 1, ""},                       // back at its own
      {3000, 8000, 0, "pace /2.67 (3000 polls/s)"},
      {12000, 8000, 0, "pace x1.5 (12000 polls/s)"},
      {100, 100, 3, "pace x8 (800 polls/s)"},
      {1, 8000, 0, "pace /8000 (1 polls/s)"},
  };
  for (const Case& c : cases) {
    Pacer pacer(c.start, false, c.own);
    for (int step = 0; step < c.faster; ++step) pacer.faster();
    for (int step = 0; step > c.faster; --step) pacer.slower();
    EXPECT_EQ(pacer.describe(), c.told) << c.start << " of " << c.own;
  }
}

TEST(Pacer, HalvesAndDoublesFromACrawlToUnthrottled) {
  Pacer pacer(300);
  EXPECT_EQ(pacer.describe(), "");
  pacer.faster();
  EXPECT_EQ(pacer.polls_per_second(), 600);
  EXPECT_EQ(pacer.describe(), "pace x2 (600 polls/s)");
  pacer.slower();
  pacer.slower();
  EXPECT_EQ(pacer.polls_per_second(), 150);
  EXPECT_EQ(pacer.describe(), "pace /2 (150 polls/s)");
  for (int i = 0; i < 30; ++i) pacer.slower();
  EXPECT_EQ(pacer.polls_per_second(), 1);
  EXPECT_FALSE(pacer.unthrottled());
  pacer.faster();
  EXPECT_GT(pacer.polls_per_second(), 1);

  Pacer fast(300);
  int steps = 0;
  while (!fast.unthrottled() && steps < 40) {
    fast.faster();
    ++steps;
  }
  EXPECT_TRUE(fast.unthrottled());
  EXPECT_EQ(fast.describe(), "unthrottled");
  fast.faster();
  EXPECT_TRUE(fast.unthrottled());
  fast.slower();
  EXPECT_FALSE(fast.unthrottled());
  EXPECT_LE(fast.polls_per_second(), Pacer::kMaxPolls);
  EXPECT_GT(fast.polls_per_second(), Pacer::kMaxPolls / 2);
}

// --pace max: unthrottled from the start, one step down is the fastest pace.
TEST(Pacer, StartsUnthrottledAtTheEndOfThePaceSteps) {
  Pacer pacer(300, true);
  EXPECT_TRUE(pacer.unthrottled());
  pacer.slower();
  EXPECT_FALSE(pacer.unthrottled());
  EXPECT_LE(pacer.polls_per_second(), Pacer::kMaxPolls);
  EXPECT_GT(pacer.polls_per_second(), Pacer::kMaxPolls / 2);
}

}  // namespace
}  // namespace pc::hostlib
