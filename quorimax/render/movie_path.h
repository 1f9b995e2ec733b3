// Where a movie goes: the parameters of its frames through the given sets
// and the view of each frame on the way to a zoom's end.
//
// The parameters (c, k, q) follow a uniform Catmull-Rom spline through the
// sets, one segment between each set and the next (the first and last
// tangents taken as if each end set were repeated beyond itself), so the
// path passes through every set with a velocity that does not jump. The
// movie's time runs along it by smoothstep, 3 t^2 - 2 t^3, so the motion
// eases in from rest at the first frame and out to rest at the last.
//
// A zoom changes the half width by the same factor every frame, about the
// one point of the plane that sits at the same place of the picture in the
// first view and the last: every frame is the one before it scaled about
// that point, so the set neither rushes nor crawls towards the end.
#pragma once

#include <optional>
#include <vector>

#include "julia_stream.h"
#include "poster_view.h"

namespace quorimax::render {

struct MoviePath {
  std::vector<JuliaParams> sets;  // at least one, all of one degree
  PosterView start;
  std::optional<PosterView> zoom_to;
  int frames;  // at least 1
};

struct MovieFrame {
  JuliaParams map;
  PosterView view;
};

MovieFrame frame_at(const MoviePath& path, int frame);

// The eased time of frame i of n, 0 at the first and 1 at the last.
double eased_time(int frame, int frames);

}  // namespace quorimax::render
