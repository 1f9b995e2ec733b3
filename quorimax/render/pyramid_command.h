// quorimax-render SET.JUL --pyramid DIR: the set as a Deep Zoom pyramid,
// as one run or as one task of an array job, and its finishing step.
#pragma once

#include <atomic>

#include "julia_stream.h"
#include "poster_view.h"
#include "render_options.h"

namespace quorimax::render {

// The options a poster of the pyramid's poster level would have: its size,
// which the default view follows.
RenderOptions poster_level_options(const RenderOptions& options);

// Draws this run's share of the pyramid of map seen in view (a poster's of
// the poster level's size, poster_level_options), or finishes it; the exit
// status (0, 1 on failure, 130 when interrupted). Messages go to the
// standard error.
int render_pyramid(const RenderOptions& options, const JuliaParams& map, const PosterView& view,
                   const std::atomic<bool>& interrupted);

}  // namespace quorimax::render
