// The schedule of a poster's rounds: every part runs once, only when what
// it reads is ready and nothing writes it, in any order the threads happen
// to finish in; and threads never wait for each other between rounds.
#include "round_schedule.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using quorimax::render::replay_rounds;
using quorimax::render::RoundCosts;
using quorimax::render::RoundSchedule;
using quorimax::render::RoundTask;

struct Case {
  int orbits, bands, last_round;
  int settle_after;  // the round whose decision ends the run after the next one; -1 none
  int threads;
};

// Runs the schedule with tasks finishing in a random order, checking at
// each start what the task reads and writes.
void run_in_random_order(const Case& c, unsigned seed) {
  RoundSchedule schedule(c.orbits, c.bands, c.last_round);
  std::mt19937 random(seed);
  const int last = c.settle_after >= 0 ? std::min(c.last_round, c.settle_after + 1) : c.last_round;
  std::vector<int> orbit_done(c.orbits, -1), band_done(c.bands, -1);
  std::vector<int> orbits_done_in(c.last_round + 1, 0);
  int decided = -1, runs = 0;
  std::vector<RoundTask> running;
  for (;;) {
    const bool start =
        static_cast<int>(running.size()) < c.threads && schedule.ready() > 0 && (running.empty() || random() % 2 == 0);
    if (start) {
      const RoundTask t = schedule.take();
      ASSERT_TRUE(t.kind == RoundTask::kOrbit || t.kind == RoundTask::kSum);
      ASSERT_LE(t.round, last);
      if (t.kind == RoundTask::kOrbit) {
        // Its own round before is done, and the picture it reads summed.
        EXPECT_EQ(orbit_done[t.index], t.round - 1);
        EXPECT_GE(decided, t.round - 2);
        // No sum writes the version it reads.
        for (const RoundTask& r : running) EXPECT_FALSE(r.kind == RoundTask::kSum && r.round % 2 == t.round % 2);
      } else {
        EXPECT_EQ(band_done[t.index], t.round - 1);
        EXPECT_EQ(orbits_done_in[t.round], c.orbits);
        for (const RoundTask& r : running) EXPECT_FALSE(r.kind == RoundTask::kOrbit && r.round % 2 == t.round % 2);
      }
      running.push_back(t);
      continue;
    }
    if (running.empty()) break;
    const std::size_t which = random() % running.size();
    const RoundTask t = running[which];
    running.erase(running.begin() + static_cast<std::ptrdiff_t>(which));
    ++runs;
    if (t.kind == RoundTask::kOrbit) {
      orbit_done[t.index] = t.round;
      ++orbits_done_in[t.round];
    } else {
      band_done[t.index] = t.round;
    }
    if (schedule.finish(t)) {
      EXPECT_EQ(t.round, decided + 1);
      decided = t.round;
      schedule.decided(t.round, t.round == c.settle_after ? t.round + 1 : c.last_round);
    }
  }
  EXPECT_EQ(schedule.take().kind, RoundTask::kDone);
  EXPECT_EQ(runs, (last + 1) * (c.orbits + c.bands));
  for (int i = 0; i < c.orbits; ++i) EXPECT_EQ(orbit_done[i], last);
  for (int b = 0; b < c.bands; ++b) EXPECT_EQ(band_done[b], last);
}

TEST(RoundSchedule, EachPartRunsOnceWhenWhatItReadsIsReadyAndNothingWritesIt) {
  const Case cases[] = {
      {1, 1, 0, -1, 1},    {1, 3, 5, -1, 2},   {8, 4, 9, -1, 3}, {8, 4, 9, 4, 8},
      {60, 94, 12, 6, 15}, {3, 20, 30, 1, 16}, {5, 2, 7, 7, 4},
  };
  for (const Case& c : cases) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE(testing::Message() << c.orbits << " orbits, " << c.bands << " bands, " << c.threads
                                      << " threads, seed " << seed);
      run_in_random_order(c, seed);
      if (HasFailure()) return;
    }
  }
}

RoundCosts costs(int orbits, int bands, int rounds, double slowest, double sum_cost) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> spread(1.0, slowest);
  RoundCosts c;
  for (int r = 0; r < rounds; ++r) {
    c.orbit.emplace_back();
    for (int i = 0; i < orbits; ++i) c.orbit.back().push_back(spread(random));
    c.sum.emplace_back(bands, sum_cost);
    c.last_after.push_back(rounds - 1);
  }
  return c;
}

// Orbits whose rounds cost up to half as much again as others', on
// fewer threads than orbits: with a barrier between rounds a thread waits
// for the slowest orbit every round; here it takes the next round's.
TEST(RoundSchedule, NoThreadWaitsBetweenRoundsOnOrbitsOfUnevenCost) {
  struct Shares {
    int orbits, bands, threads;
  };
  for (const Shares& s : {Shares{60, 94, 15}, Shares{60, 375, 15}, Shares{60, 94, 7}, Shares{8, 17, 4}}) {
    SCOPED_TRACE(testing::Message() << s.orbits << " orbits on " << s.threads << " threads");
    const RoundCosts c = costs(s.orbits, s.bands, 40, 1.5, 0.01);
    const auto replayed = replay_rounds(c, s.threads);
    EXPECT_EQ(replayed.waited, 0.0);
    double work = 0.0;
    for (int r = 0; r < 40; ++r) {
      for (const double x : c.orbit[r]) work += x;
      for (const double x : c.sum[r]) work += x;
    }
    // All that is lost is the end: the last round's slowest orbits.
    EXPECT_NEAR(replayed.seconds * s.threads, work + replayed.ending, 1e-6);
    EXPECT_LT(replayed.ending, 1.5 * s.threads);
  }
}

// The replay does count waits: one orbit three rounds' cost a round holds
// everyone up, as it must, since every round reads its paints.
TEST(RoundSchedule, AnOrbitSlowerThanTwoRoundsMakesTheOthersWait) {
  RoundCosts c = costs(60, 94, 20, 1.0, 0.01);
  for (auto& round : c.orbit) round[5] = 12.0;
  EXPECT_GT(replay_rounds(c, 15).waited, 15 * 19 * 6.0);
}

}  // namespace
