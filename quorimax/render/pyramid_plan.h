// The shape of a Deep Zoom pyramid and how its work is cut up: levels of
// tiles, each level half the one above it, and regions of the finest level
// that are drawn one at a time, each by one task of an array job.
#pragma once

#include <string>
#include <vector>

namespace quorimax::render {

// Pixels a side of a tile, as Deep Zoom viewers ask for them.
constexpr int kTileSide = 256;
// A region is kRegionTiles x kRegionTiles tiles of the finest level: what
// one task draws at once, and one tile kRegionLevels levels coarser.
constexpr int kRegionLevels = 3;
constexpr int kRegionTiles = 1 << kRegionLevels;
constexpr int kRegionSide = kTileSide * kRegionTiles;
// Finest pixels a side of a cell of the overview that finds the regions
// the set lies in.
constexpr int kOverviewCell = 128;
// The largest pyramid: 2^20 pixels a side.
constexpr int kMaxPyramidSide = 1 << 20;
// The level whose pixels are a poster's: the finest of at most this many
// pixels a side. Only one level's pixels can be a poster's (a frame's scale
// follows (width - 1) / 2, which does not double as the width does), and
// this is the largest poster that is quick to draw beside a pyramid.
constexpr int kPosterLevelSide = 8192;

struct PyramidPlan {
  int width = 0;  // of the finest level
  int height = 0;
  int max_level = 0;     // the finest level: ceil(log2(the longer side))
  int region_level = 0;  // where a region is one tile
  int poster_level = 0;  // whose pixels are those of a poster of its size and the same view

  // Level 0 is one pixel; each level is the one above halved, rounded up.
  int level_width(int level) const;
  int level_height(int level) const;
  int columns(int level) const;  // tiles across
  int rows(int level) const;
  int region_columns() const { return columns(region_level); }
  int region_rows() const { return rows(region_level); }
  int regions() const { return region_columns() * region_rows(); }
};

PyramidPlan plan_pyramid(int width, int height);

// The share of the work one task does: task index of count.
struct TaskShare {
  int index = 0;
  int count = 1;
};

// Reads a variable of the environment, or null; a parameter so that tests
// need not change the process's own.
using EnvironmentReader = const char* (*)(const char* name);

// The task this run is, from --tasks and --task (tasks 0 and task -1 when
// not given) or else from the scheduler's environment: Slurm's array job
// (SLURM_ARRAY_TASK_ID less SLURM_ARRAY_TASK_MIN, of
// SLURM_ARRAY_TASK_COUNT), a Kubernetes indexed Job's JOB_COMPLETION_INDEX
// or AWS Batch's AWS_BATCH_JOB_ARRAY_INDEX (both with --tasks, as neither
// tells the count). No task and no scheduler: the one task of one. An
// explicit task is taken as given (the options checked it). Returns the
// message that refuses the combination, or empty.
std::string resolve_task(int tasks, int task, EnvironmentReader environment, TaskShare& share);

// The regions of occupied (numbers in row order, ascending) that a task
// draws: every count-th from its index on, so that neighbours, which cost
// alike, go to different tasks.
std::vector<int> share_of(const std::vector<int>& occupied, const TaskShare& share);

}  // namespace quorimax::render
