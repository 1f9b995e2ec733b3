// What the options ask a poster to draw: the set, its samples, how long the
// flocks run, the seed, the threads and the point size. A pyramid's
// regions start from the same.
#pragma once

#include "poster_render.h"
#include "render_options.h"

namespace quorimax::render {

// With threads already chosen (0 is not taken).
PosterJob poster_job(const RenderOptions& options, const JuliaParams& map, const PosterView& view);

}  // namespace quorimax::render
