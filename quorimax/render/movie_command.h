// quorimax-render's movies: the frames of a path through sets and views,
// drawn on every core and encoded as they come.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "movie_sink.h"
#include "poster_view.h"
#include "render_options.h"

namespace quorimax::render {

// Exit statuses, as the poster's.
constexpr int kMovieFailed = 1;
constexpr int kMovieInterrupted = 130;

// Runs the movie the options ask for, telling what went wrong in one line
// on stderr; returns the exit status. stop is what a signal sets (with
// interrupted); unfinished is kept pointing at the movie being written, for
// the one failure that cannot unwind.
int render_movie(const RenderOptions& options, std::atomic<bool>& stop, const std::atomic<bool>& interrupted,
                 const MovieSink* volatile& unfinished);

}  // namespace quorimax::render
