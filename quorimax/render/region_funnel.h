// The way into a small part of the plane for flocks that cross the whole
// set. A point's preimage lands in the part only from the part's first
// image under the map, which a point reaches only from the second, and so
// on; so few of a flock's points go that way that a deep part would be
// visited almost never. Instead, a flock's point that lies in the part's
// J-th image is followed back J steps along the branch that leads to the
// part (at each step the root nearest the part's centre's image there),
// and where it lands is painted: every point of an image of the part
// gives a point of the part.
#pragma once

#include <algorithm>
#include <vector>

#include "julia_stream.h"
#include "render_roots.h"

namespace quorimax::render {

struct WorldBox {
  double left, right, bottom, top;
  bool holds(const Complex& z) const { return z.re >= left && z.re < right && z.im >= bottom && z.im < top; }
  double side() const { return std::max(right - left, top - bottom); }
};

struct Funnel {
  // The part's centre and its images, one step ahead, two ... J: the
  // branch back from the J-th image takes at each step the root nearest
  // the one before.
  std::vector<Complex> centres;
  WorldBox widest{0, 0, 0, 0};  // holds the part's J-th image
  int steps() const { return static_cast<int>(centres.size()) - 1; }
};

// The map itself: z^2 + c, z^3 + k z + c or z^4 + q z^2 + k z + c.
Complex forward(const JuliaParams& map, const Complex& z);

// The part's images as far as they stay no wider than widest, at most
// kFunnelSteps; no steps when even the first is wider.
Funnel funnel_of(const JuliaParams& map, const WorldBox& part, double widest);

// A point of the funnel's widest image followed back its steps, each time
// to the root (of solve, the map's preimages of that degree) nearest the
// image of the part's centre there: the point of the part it came from.
Complex back_into(const Funnel& funnel, const RenderRoots& solve, int degree, Complex z);

}  // namespace quorimax::render
