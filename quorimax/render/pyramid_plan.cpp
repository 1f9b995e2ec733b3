/*
 * Works out the sizes of a pyramid's levels and which part of the work a run does. plan_pyramid
 * fixes the levels, and the sizes, tile counts and region counts all follow from them by halving
 * with rounding up. resolve_task finds the run's index and count, and share_of deals the occupied
 * regions out by them.
 */
#include "pyramid_plan.h"

#include <algorithm>
#include <cstdlib>

#include "option_values.h"

namespace quorimax::render {

namespace {

// Rounding up once equals rounding up at each step: 5 halved twice is (5 + 3) / 4 = 2, as is 5 to
// 3 to 2. The sum is in long long so that it cannot overflow int.
int halved(int side, int times) {
  const long long unit = 1LL << times;
  return static_cast<int>((side + unit - 1) / unit);
}

// A scheduler's whole number, or the message that refuses it.
std::string read_number(EnvironmentReader environment, const char* name, long high, long& value) {
  const char* text = environment(name);
  if (text == nullptr) return std::string(name) + " is not set";
  if (!parse_long(text, 0, high, value)) return std::string("bad ") + name + " '" + text + "'";
  return "";
}

}  // namespace

int PyramidPlan::level_width(int level) const { return halved(width, max_level - level); }
int PyramidPlan::level_height(int level) const { return halved(height, max_level - level); }
// Eight halvings divide by 256, which is kTileSide; the two must change together. 600 pixels make
// 3 tiles.
int PyramidPlan::columns(int level) const { return halved(level_width(level), 8); }
int PyramidPlan::rows(int level) const { return halved(level_height(level), 8); }

// For 3000x2000 the finest level is 12, as 4096 is the first power of two to reach 3000. The
// region level is 9, at 375x250 pixels, so there are 2x1 regions.
PyramidPlan plan_pyramid(int width, int height) {
  PyramidPlan plan;
  plan.width = width;
  plan.height = height;
  const int longer = width > height ? width : height;
  while ((1LL << plan.max_level) < longer) ++plan.max_level;
  plan.region_level = plan.max_level - kRegionLevels;
  plan.poster_level = plan.max_level;
  while (std::max(plan.level_width(plan.poster_level), plan.level_height(plan.poster_level)) > kPosterLevelSide)
    --plan.poster_level;
  return plan;
}

std::string resolve_task(int tasks, int task, EnvironmentReader environment, TaskShare& share) {
  constexpr long kMost = 1000000;
  share = TaskShare{};
  if (task >= 0) {
    // The command line's own, checked against --tasks with the options.
    share = TaskShare{task, tasks};
    return "";
  }
  long index = 0, count = tasks;
  // The schedulers are asked in a fixed order, and Slurm's variables win when several are set.
  if (environment("SLURM_ARRAY_TASK_ID") != nullptr) {
    long first = 0;
    if (std::string e = read_number(environment, "SLURM_ARRAY_TASK_ID", kMost, index); !e.empty()) return e;
    if (std::string e = read_number(environment, "SLURM_ARRAY_TASK_COUNT", kMost, count); !e.empty()) return e;
    if (environment("SLURM_ARRAY_TASK_MIN") != nullptr)
      if (std::string e = read_number(environment, "SLURM_ARRAY_TASK_MIN", kMost, first); !e.empty()) return e;
    // In an array numbered 10 to 13, task 12 gets index 2 of 4.
    index -= first;
    if (tasks != 0 && tasks != count)
      return "--tasks " + std::to_string(tasks) + " but the array has " + std::to_string(count) + " tasks";
  } else if (environment("JOB_COMPLETION_INDEX") != nullptr || environment("AWS_BATCH_JOB_ARRAY_INDEX") != nullptr) {
    const char* name =
        environment("JOB_COMPLETION_INDEX") != nullptr ? "JOB_COMPLETION_INDEX" : "AWS_BATCH_JOB_ARRAY_INDEX";
    if (tasks == 0) return std::string(name) + " is set: give the job's task count with --tasks N";
    if (std::string e = read_number(environment, name, kMost, index); !e.empty()) return e;
  } else if (tasks > 1) {
    return "--tasks " + std::to_string(tasks) + " needs --task I or an array job's index in the environment";
  } else {
    // The share is still the 0 of 1 it was reset to; --tasks 1 with no scheduler ends here too.
    return "";
  }
  // share_of steps by count, so a count of 0 must not get past here.
  if (count < 1 || index < 0 || index >= count)
    return "task " + std::to_string(index) + " is not one of the array's " + std::to_string(count);
  share = TaskShare{static_cast<int>(index), static_cast<int>(count)};
  return "";
}

// Share 1 of 3 of the regions 2, 5, 6, 9, 11 is 5 and 11. An index past the end of the list gives
// an empty share.
std::vector<int> share_of(const std::vector<int>& occupied, const TaskShare& share) {
  std::vector<int> mine;
  for (std::size_t i = static_cast<std::size_t>(share.index); i < occupied.size();
       i += static_cast<std::size_t>(share.count))
    mine.push_back(occupied[i]);
  return mine;
}

}  // namespace quorimax::render
