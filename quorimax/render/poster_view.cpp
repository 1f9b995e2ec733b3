#include "poster_view.h"

#include <algorithm>
#include <cmath>

#include "julia.h"
#include "random_lock.h"

namespace quorimax::render {

namespace {

// A frame of the given size, as Frame::Set places its centre.
int centre_of(int size) { return (size - 1) / 2; }

}  // namespace

std::string why_undrawable(const JuliaParams& map, const PosterView& start) {
  static const char too_large[] = "its parameters are too large to compute with";
  if (!std::isfinite(start.halfwidth)) return too_large;
  if (start.halfwidth > 0) return "";
  // The restart met no point but the centre: either it overflowed and fell
  // back to the centre, having no finite fixed point to begin at, or the
  // centre is its only fixed point and the flock that one point alone.
  Julia j;
  seeded_start(j, map, 1, 0);
  j.JuliaFixed();
  for (int i = 0; i < j.degree; ++i)
    if (Isfinite(j.image[i])) return "it starts from a single point at the centre (give more --points)";
  return too_large;
}

PosterView default_view(const JuliaParams& map, int points, unsigned seed, int width, int height) {
  Julia j;
  seeded_start(j, map, points, seed);
  // A panel's frame is fitted to the largest modulus its restart met: that
  // of its flock's points.
  double halfheight = 0.0;
  for (int i = 0; i < j.runflockcount; ++i) halfheight = std::max(halfheight, j.flock[i].Magnitude());
  const double samples_per_unit = centre_of(height) / halfheight;
  return PosterView{0.0, 0.0, centre_of(width) / samples_per_unit};
}

SampleGrid grid_of(const PosterView& view, int width, int height, int supersample) {
  SampleGrid g;
  g.width = width * supersample;
  g.height = height * supersample;
  // Pixel x covers samples K x .. K x + K - 1 and the same part of the
  // plane as pixel x of the picture drawn without supersampling.
  g.midx = centre_of(width) * supersample;
  g.midy = centre_of(height) * supersample;
  g.cx = view.cx;
  g.cy = view.cy;
  g.scale = g.midx / view.halfwidth;
  return g;
}

}  // namespace quorimax::render
