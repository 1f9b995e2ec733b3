// The pyramid's pieces in process: its levels and tiles for sizes from the
// smallest to the largest, the task a run is from the schedulers'
// variables, the shares of the regions, and how coarser pixels are made.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "pyramid_plan.h"
#include "pyramid_tiles.h"

namespace {

using namespace quorimax::render;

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

}  // namespace
