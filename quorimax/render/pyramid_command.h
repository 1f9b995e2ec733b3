// quorimax-render SET.JUL --pyramid DIR: the set as a Deep Zoom pyramid,
// as one run or as one task of an array job, and its finishing step.
#pragma once

#include <atomic>

#include "julia_stream.h"
#include "poster_view.h"
#include "render_options.h"

namespace quorimax::render {

// Draws this run's share of the pyramid of map seen in view (the whole
// finest level's), or finishes it; the exit status (0, 1 on failure, 130
// when interrupted). Messages go to the standard error.
int render_pyramid(const RenderOptions& options, const JuliaParams& map, const PosterView& view,
                   const std::atomic<bool>& interrupted);

}  // namespace quorimax::render
