/*
 * Gathers the options, the quality level's settling values and the view's sample grid into one
 * job.
 */
#include "poster_job.h"

namespace quorimax::render {

PosterJob poster_job(const RenderOptions& o, const JuliaParams& map, const PosterView& view) {
  const QualityLevel* quality = find_quality(o.quality);
  PosterJob job;
  job.map = map;
  job.grid = grid_of(view, o.width, o.height, o.supersample);
  job.run = RunLength{o.points, o.passes, quality->settle, kMinRounds, kMaxRounds, quality->restarts};
  job.seed = o.seed;
  job.threads = o.threads;
  // Zero or less falls back to a size derived from the height.
  job.point_size = o.point_size > 0 ? o.point_size : default_point_size(o.height);
  return job;
}

}  // namespace quorimax::render
