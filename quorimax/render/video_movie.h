// A movie encoded by FFmpeg's libraries: VP9 in WebM or H.264 in MP4, both
// in 4:2:0 YUV with the BT.601 colours tagged, which browsers and common
// players show as they are. The file goes through the tree's one file
// writer: a hidden temporary file that takes the name once complete.
#pragma once

#include <memory>

#include "movie_sink.h"

namespace quorimax::render {

// Without replace, an existing file of the name is kept, also one made
// while the movie was drawn.
std::unique_ptr<MovieSink> open_video(const std::string& path, const MovieFormat& format, bool replace, int width,
                                      int height, const std::vector<Rgb>& colours, std::string& error);

}  // namespace quorimax::render
