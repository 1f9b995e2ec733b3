// Where a poster's samples lie on the complex plane: the whole picture seen
// through one frame of the sample grid's size, the way a panel's frame maps
// the plane to its rectangle.
#pragma once

#include <string>

#include "julia_stream.h"

namespace quorimax::render {

struct PosterView {
  double cx;         // world point at the centre sample
  double cy;
  double halfwidth;  // world distance from the centre to the left edge
};

struct SampleGrid {
  int width;   // samples: the picture's pixels times the supersampling
  int height;
  int midx;    // the first sample of the centre pixel, as a frame of the
  int midy;    // picture's size has it: (width - 1) / 2, (height - 1) / 2
  double cx;
  double cy;
  double scale;  // samples per world unit

  // World point of sample column x and row y (fractional positions allowed).
  double world_x(double x) const { return cx + (x - midx) / scale; }
  double world_y(double y) const { return cy - (y - midy) / scale; }
};

// The view a one-panel frame starts with for this map: centred on 0 with the
// largest modulus of the panel's restart (its fixed point and the random
// chain of preimages behind it, drawn from seed) as its half-height, which
// the output's shape then widens or narrows.
PosterView default_view(const JuliaParams& map, int points, unsigned seed, int width, int height);

// Why nothing of the map could be drawn in any view, given the view it
// starts with (default_view), or empty when it can be: parameters near the
// largest double overflow the engine's numbers at the restart, which leaves
// that view of no size or of no finite size; so does a flock of one point
// that starts at the centre.
std::string why_undrawable(const JuliaParams& map, const PosterView& start);

SampleGrid grid_of(const PosterView& view, int width, int height, int supersample);

}  // namespace quorimax::render
