/*
 * Carries a pyramid render from its options to the exit status. Each run works out the list of
 * occupied regions for itself, then draws and writes the part of it that share_of gives its task.
 * A run that is alone, or one given --finish, goes on to the coarse levels, the tile list and the
 * descriptor. Tasks of one pyramid need the same picture options, as their shares fit together
 * only when cut from the same list.
 */
#include "pyramid_command.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "poster_job.h"
#include "pyramid_levels.h"
#include "pyramid_region.h"
#include "pyramid_tile_list.h"

namespace quorimax::render {

namespace {

constexpr int kFailed = 1;
constexpr int kInterrupted = 130;

int complain(const std::string& message, int status) {
  std::fprintf(stderr, "quorimax-render: %s\n", message.c_str());
  return status;
}

PyramidJob job_of(RenderOptions o, const JuliaParams& map, const PosterView& view) {
  // hardware_concurrency may return 0 when the count is unknown, so at least one thread is asked
  // for.
  if (o.threads == 0) o.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  PyramidJob job{poster_job(o, map, view), o.supersample, plan_pyramid(o.width, o.height)};
  // Replaces the grid poster_job made: the finest grid is scaled up from the poster level's, so
  // that the two show the same view.
  job.whole.grid = finest_grid(view, job.plan, o.supersample);
  return job;
}

const char* read_environment(const char* name) { return std::getenv(name); }

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// For 20000x10000 the finest level is 15; levels 15 and 14 are still wider than 8192, so the
// poster level is 13 and the size becomes 5000x2500.
RenderOptions poster_level_options(const RenderOptions& options) {
  const PyramidPlan plan = plan_pyramid(options.width, options.height);
  RenderOptions poster = options;
  poster.width = plan.level_width(plan.poster_level);
  poster.height = plan.level_height(plan.poster_level);
  return poster;
}

int render_pyramid(const RenderOptions& o, const JuliaParams& map, const PosterView& view,
                   const std::atomic<bool>& interrupted) {
  // The finish is no task: it needs only the folder the tasks wrote.
  TaskShare share;
  if (std::string refused = o.finish ? "" : resolve_task(o.tasks, o.task, read_environment, share); !refused.empty())
    return complain(refused, kFailed);
  const PyramidPlaces places{o.pyramid_dir, pyramid_name(o.input)};
  // An array's task cannot make the coarse levels, since other tasks' regions may still be
  // undrawn.
  const bool alone = share.count == 1 && !o.finish;
  // The .dzi is the last file a run writes, so finding one means a pyramid was completed here.
  // Tasks of an array and --finish go ahead without this test.
  struct stat there {};
  if (alone && !o.force && ::stat(places.dzi().c_str(), &there) == 0)
    return complain(places.dzi() + " exists: add --force to overwrite it", kFailed);
  const PyramidJob job = job_of(o, map, view);
  if (std::string e = places.make_folders(job.plan.max_level); !e.empty()) return complain(e, kFailed);

  const auto start = std::chrono::steady_clock::now();
  PosterStats stats;
  std::vector<int> occupied;
  // The finish needs this list too: make_coarse_levels checks that every region on it has its
  // counts.
  if (!occupied_regions(job, interrupted, stats, occupied))
    return complain("interrupted: the regions are as they were", kInterrupted);
  WriteTally tally;
  if (!o.finish) {
    const std::vector<int> mine = share_of(occupied, share);
    for (int region : mine) {
      LevelImage finest;
      if (!render_region(job, region, interrupted, stats, finest))
        return complain("interrupted: the regions drawn so far are kept; run the task again for the rest",
                        kInterrupted);
      // The image is moved away here, and render_region assigns finest afresh for the next region.
      if (std::string e = write_region(places, job.plan, region, std::move(finest), o, tally); !e.empty())
        return complain(e, kFailed);
    }
    std::fprintf(stderr,
                 "quorimax-render: %s task %d of %d: %zu of the %zu regions the set lies in (of %d), %lld tiles "
                 "(%lld bytes), %.2f s on %d threads (%.2f thread-seconds busy), %.3g preimages\n",
                 places.dzi().c_str(), share.index, share.count, mine.size(), occupied.size(), job.plan.regions(),
                 tally.tiles, tally.bytes, seconds_since(start), job.whole.threads, stats.busy_seconds,
                 static_cast<double>(stats.preimages));
  }
  if (!o.finish && !alone) return 0;
  WriteTally coarse;
  // An interrupt and a failed read or write both come back as a message; the flag tells which exit
  // status to give.
  if (std::string e = make_coarse_levels(places, job.plan, occupied, o, interrupted, coarse); !e.empty())
    return complain(e, interrupted.load() ? kInterrupted : kFailed);
  // The tile list goes before the descriptor, so that a failure here leaves no new .dzi.
  if (std::string e = write_tile_list(places, job.plan); !e.empty()) return complain(e, kFailed);
  if (std::string e = write_descriptor(places, job.plan); !e.empty()) return complain(e, kFailed);
  std::fprintf(stderr, "quorimax-render: %s %dx%d, %d levels, %lld coarse tiles (%lld bytes), %.2f s\n",
               places.dzi().c_str(), o.width, o.height, job.plan.max_level + 1, coarse.tiles, coarse.bytes,
               seconds_since(start));
  return 0;
}

}  // namespace quorimax::render
