// What a movie's options must agree on, once the command line is read: a
// movie is asked for by its options or by the output's ending, and its
// defaults differ from a poster's.
#pragma once

#include <string>

#include "render_options.h"

namespace quorimax::render {

constexpr int kDefaultMovieFrames = 120;
constexpr int kDefaultMovieWidth = 1280, kDefaultMovieHeight = 720;

// Sets options.movie and the movie's defaults; the one-line complaint, or
// empty when the options make a poster or a movie.
std::string check_movie_options(RenderOptions& options);

}  // namespace quorimax::render
