// The pyramid's pieces in process: its levels and tiles for sizes from the
// smallest to the largest, the task a run is from the schedulers'
// variables, the shares of the regions, how coarser pixels are made, and
// the way into a deep region from its images under the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "pyramid_plan.h"
#include "region_funnel.h"
#include "pyramid_tiles.h"

namespace {

using namespace quorimax::render;
using quorimax::Complex;
using quorimax::JuliaParams;

TEST(PyramidParts, LevelsHalveRoundingUpDownToOnePixel) {
  struct Case {
    int width, height, max_level, region_level, finest_columns, finest_rows, regions;
    int poster_level;  // the finest of at most 8192 pixels a side
  };
  const Case cases[] = {
      {16, 16, 4, 1, 1, 1, 1, 4},
      {4500, 2600, 13, 10, 18, 11, 6, 13},
      {8192, 6144, 13, 10, 32, 24, 12, 13},
      {8193, 100, 14, 11, 33, 1, 5, 13},
      {100, 20000, 15, 12, 1, 79, 10, 13},
      {131072, 98304, 17, 14, 512, 384, 64 * 48, 13},
      {1048576, 1048576, 20, 17, 4096, 4096, 512 * 512, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const PyramidPlan plan = plan_pyramid(c.width, c.height);
    EXPECT_EQ(plan.max_level, c.max_level);
    EXPECT_EQ(plan.region_level, c.region_level);
    EXPECT_EQ(plan.columns(plan.max_level), c.finest_columns);
    EXPECT_EQ(plan.rows(plan.max_level), c.finest_rows);
    EXPECT_EQ(plan.regions(), c.regions);
    EXPECT_EQ(plan.poster_level, c.poster_level);
    EXPECT_LE(std::max(plan.level_width(plan.poster_level), plan.level_height(plan.poster_level)), 8192);
    if (plan.poster_level < plan.max_level) {
      EXPECT_GT(std::max(plan.level_width(plan.poster_level + 1), plan.level_height(plan.poster_level + 1)), 8192);
    }
    EXPECT_EQ(plan.level_width(plan.max_level), c.width);
    EXPECT_EQ(plan.level_width(0), 1);
    EXPECT_EQ(plan.level_height(0), 1);
    for (int level = 1; level <= plan.max_level; ++level)
      EXPECT_EQ(plan.level_width(level - 1), (plan.level_width(level) + 1) / 2);
  }
}

// An environment of the given variables only.
std::map<std::string, std::string> variables;
const char* fake_environment(const char* name) {
  const auto found = variables.find(name);
  return found == variables.end() ? nullptr : found->second.c_str();
}

TEST(PyramidParts, TheTaskComesFromTheCommandLineOrTheScheduler) {
  struct Case {
    std::map<std::string, std::string> environment;
    int tasks, task;
    int index, count;    // expected, when accepted
    const char* refusal;  // a part of the message, or null
  };
  const Case cases[] = {
      {{}, 0, -1, 0, 1, nullptr},
      {{}, 4, 2, 2, 4, nullptr},
      {{{"SLURM_ARRAY_TASK_ID", "2"}, {"SLURM_ARRAY_TASK_COUNT", "15"}}, 4, 1, 1, 4, nullptr},
      {{{"SLURM_ARRAY_TASK_ID", "2"}, {"SLURM_ARRAY_TASK_COUNT", "15"}}, 0, -1, 2, 15, nullptr},
      {{{"SLURM_ARRAY_TASK_ID", "7"}, {"SLURM_ARRAY_TASK_COUNT", "15"}, {"SLURM_ARRAY_TASK_MIN", "1"}}, 0, -1, 6, 15,
       nullptr},
      {{{"SLURM_ARRAY_TASK_ID", "2"}, {"SLURM_ARRAY_TASK_COUNT", "15"}}, 4, -1, 0, 0, "the array has 15 tasks"},
      {{{"SLURM_ARRAY_TASK_ID", "x"}, {"SLURM_ARRAY_TASK_COUNT", "15"}}, 0, -1, 0, 0, "bad SLURM_ARRAY_TASK_ID 'x'"},
      {{{"SLURM_ARRAY_TASK_ID", "3"}}, 0, -1, 0, 0, "SLURM_ARRAY_TASK_COUNT is not set"},
      {{{"SLURM_ARRAY_TASK_ID", "15"}, {"SLURM_ARRAY_TASK_COUNT", "15"}}, 0, -1, 0, 0, "not one of the array's 15"},
      {{{"JOB_COMPLETION_INDEX", "3"}}, 5, -1, 3, 5, nullptr},
      {{{"JOB_COMPLETION_INDEX", "3"}}, 0, -1, 0, 0, "give the job's task count with --tasks N"},
      {{{"AWS_BATCH_JOB_ARRAY_INDEX", "4"}}, 5, -1, 4, 5, nullptr},
      {{{"AWS_BATCH_JOB_ARRAY_INDEX", "5"}}, 5, -1, 0, 0, "not one of the array's 5"},
      {{}, 3, -1, 0, 0, "needs --task I or an array job's index"},
  };
  for (const Case& c : cases) {
    variables = c.environment;
    SCOPED_TRACE(std::to_string(c.tasks) + " " + std::to_string(c.task) + " " + std::to_string(variables.size()));
    TaskShare share;
    const std::string refused = resolve_task(c.tasks, c.task, fake_environment, share);
    if (c.refusal == nullptr) {
      EXPECT_EQ(refused, "");
      EXPECT_EQ(share.index, c.index);
      EXPECT_EQ(share.count, c.count);
    } else {
      EXPECT_NE(refused.find(c.refusal), std::string::npos) << refused;
    }
  }
  variables.clear();
}

TEST(PyramidParts, TheTasksShareTheRegionsOnceEach) {
  std::vector<int> occupied;
  for (int r = 0; r < 100; r += 3) occupied.push_back(r);
  for (int count : {1, 2, 7, 15, 40}) {
    std::multiset<int> drawn;
    std::size_t most = 0;
    for (int index = 0; index < count; ++index) {
      const std::vector<int> mine = share_of(occupied, TaskShare{index, count});
      drawn.insert(mine.begin(), mine.end());
      most = std::max(most, mine.size());
    }
    EXPECT_EQ(std::vector<int>(drawn.begin(), drawn.end()), occupied) << count;
    EXPECT_EQ(most, (occupied.size() + count - 1) / count) << count;
  }
}

TEST(PyramidParts, ACoarserPixelTakesTheHighestOrTheMeanOfTheFinerOnesThere) {
  LevelImage fine(3, 3);
  fine.values = {1, 2, 4, 0, 0, 8, 6, 0, 0};
  const LevelImage highest = halve(fine, Coarsening::highest);
  ASSERT_EQ(highest.width, 2);
  ASSERT_EQ(highest.height, 2);
  EXPECT_EQ(highest.values, (std::vector<float>{2, 8, 6, 0}));
  // The last column and row cover one finer column or row: their mean is
  // of what is there, not of pixels beyond the picture.
  EXPECT_EQ(halve(fine, Coarsening::mean).values, (std::vector<float>{0.75f, 6, 3, 0}));
  EXPECT_EQ(coarsening_of(Palette::explorer), Coarsening::highest);
  EXPECT_EQ(coarsening_of(Palette::grey), Coarsening::mean);
}

TEST(PyramidParts, TheNameIsTheSetFilesMadeSafeForAPage) {
  EXPECT_EQ(pyramid_name("data/gallery/rabbit.JUL"), "rabbit");
  EXPECT_EQ(pyramid_name("my set <1>.JUL"), "my_set__1_");
  EXPECT_EQ(pyramid_name("a.b.JUL"), "a.b");
  EXPECT_EQ(pyramid_name(".JUL"), "_JUL");
}

// A deep region's images under the map, and the way back from the widest
// into the region: the forward map undoes each preimage, the images'
// centres follow the map, the widest holds the region's points carried
// forward, and each of those followed back lands on the point it came
// from. Degree 2, 3 and 4, regions of a pyramid 2^20 wide and less deep.
TEST(PyramidParts, ARegionsImagesLeadBackIntoIt) {
  struct Case {
    const char* name;
    JuliaParams map;
    double side;  // of the region
  };
  const Case cases[] = {
      {"rabbit", {2, Complex(-0.123, 0.745), Complex(0.0), Complex(0.0)}, 0.0055},
      {"rabbit, shallower", {2, Complex(-0.123, 0.745), Complex(0.0), Complex(0.0)}, 0.05},
      {"cubic", {3, Complex(-0.2, 0.5), Complex(0.1, -0.3), Complex(0.0)}, 0.003},
      {"quartic", {4, Complex(-0.5, 0.1), Complex(-0.1, 0.2), Complex(-0.3, 0.0)}, 0.002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RenderRoots solve(c.map.degree, c.map.c, c.map.k, c.map.q);
    // A point of the set: the preimages of a point, one branch after
    // another, close in on the set.
    Complex z(0.3, 0.2);
    unsigned draw = 12345;
    for (int i = 0; i < 200; ++i) {
      Complex roots[4];
      solve(z, roots);
      // The cubic's and quartic's roots are the explorer's formulas, good
      // to some 1e-8; a wrong map would miss by the whole set.
      for (int r = 0; r < c.map.degree; ++r) {
        const Complex back = forward(c.map, roots[r]);
        ASSERT_NEAR(back.re, z.re, 1e-6);
        ASSERT_NEAR(back.im, z.im, 1e-6);
      }
      draw = draw * 1103515245u + 12345u;
      z = roots[(draw >> 16) % static_cast<unsigned>(c.map.degree)];
    }
    const WorldBox part{z.re - c.side / 2, z.re + c.side / 2, z.im - c.side / 2, z.im + c.side / 2};
    const Funnel funnel = funnel_of(c.map, part, 0.5);
    ASSERT_GE(funnel.steps(), 1);
    EXPECT_LE(funnel.widest.side(), 0.5);
    for (int s = 0; s < funnel.steps(); ++s) {
      const Complex next = forward(c.map, funnel.centres[s]);
      EXPECT_EQ(funnel.centres[s + 1].re, next.re);
      EXPECT_EQ(funnel.centres[s + 1].im, next.im);
    }
    int back = 0;
    for (int i = 0; i < 100; ++i) {
      draw = draw * 1103515245u + 12345u;
      const double u = (draw >> 8) / 16777216.0;
      draw = draw * 1103515245u + 12345u;
      const double v = (draw >> 8) / 16777216.0;
      const Complex y(part.left + u * c.side, part.bottom + v * c.side);
      Complex ahead = y;
      for (int s = 0; s < funnel.steps(); ++s) ahead = forward(c.map, ahead);
      EXPECT_TRUE(funnel.widest.holds(ahead));
      const Complex found = back_into(funnel, solve, c.map.degree, ahead);
      back += std::abs(found.re - y.re) < 1e-6 * c.side && std::abs(found.im - y.im) < 1e-6 * c.side;
    }
    std::printf("%s: %d steps, the widest %.3g across; %d of 100 points back where they came from\n", c.name,
                funnel.steps(), funnel.widest.side(), back);
    EXPECT_GE(back, 95);
  }
}

}  // namespace

