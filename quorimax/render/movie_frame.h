// One frame of a movie: the poster renderer's picture of one set in one
// view, as colour numbers into a table of at most 256 colours (the
// explorer's sixteen, or the grey or fire ramp in 256 steps), which a GIF
// keeps as it is and a video or a PNG turns into colours.
//
// A frame is drawn from the tree of the set's preimages (preimage_tree.h),
// whose points move continuously with the set: a still path draws the same
// frame again, bit for bit, and a slow one changes only where the set
// moved. A view the tree would need too many nodes for, zoomed far in, is
// drawn as the poster is, by least-hit flocks from the movie's seed.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "movie_path.h"
#include "palettes.h"
#include "poster_render.h"
#include "render_options.h"

namespace quorimax::render {

struct IndexedPicture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // width * height colour numbers, row by row
};

// How every frame of a movie is drawn.
struct FrameLook {
  int width, height;
  int supersample;
  int point_size;  // pixels a side
  Palette palette;
  RunLength run;
  unsigned seed;
  int threads;  // a frame
};

// The colour table of a palette: 16 entries for the explorer's, 256 for
// the ramps.
std::vector<Rgb> frame_colours(Palette palette);

// Draws the frame into picture; false when cancelled. Throws
// std::system_error as render_poster does.
bool draw_frame(const FrameLook& look, const MovieFrame& frame, const std::atomic<bool>& cancel,
                IndexedPicture& picture, PosterStats& stats);

}  // namespace quorimax::render
