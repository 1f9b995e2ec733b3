/*
 * Carries the outline of a small box forward through the map, keeping the image of its centre at
 * each step, and walks a point back along those centres by picking preimages. funnel_of builds the
 * chain that back_into follows from the last step to the first, so both need the same map.
 */
#include "region_funnel.h"

#include <cmath>

#include "render_knobs.h"

namespace quorimax::render {

namespace {

// Points of the outline a side: its image is bent by the map, and the box
// of these points' images, widened a little, holds it.
constexpr int kOutlinePoints = 32;
constexpr double kWiden = 0.05;

}  // namespace

Complex forward(const JuliaParams& map, const Complex& z) {
  const Complex z2 = z * z;
  switch (map.degree) {
    case 3: return z2 * z + map.k * z + map.c;
    case 4: return z2 * z2 + map.q * z2 + map.k * z + map.c;
    default: return z2 + map.c;
  }
}

Funnel funnel_of(const JuliaParams& map, const WorldBox& part, double widest) {
  std::vector<Complex> outline;
  for (int i = 0; i < kOutlinePoints; ++i) {
    const double t = static_cast<double>(i) / kOutlinePoints;
    const double x = part.left + t * (part.right - part.left), y = part.bottom + t * (part.top - part.bottom);
    // Each side stops short of its end corner, which the next side starts from: 4 x 32 = 128
    // points, no corner twice.
    outline.push_back(Complex(x, part.bottom));
    outline.push_back(Complex(part.right, y));
    outline.push_back(Complex(part.right - (x - part.left), part.top));
    outline.push_back(Complex(part.left, part.top - (y - part.bottom)));
  }
  Funnel funnel;
  funnel.centres.push_back(Complex(0.5 * (part.left + part.right), 0.5 * (part.bottom + part.top)));
  while (funnel.steps() < kFunnelSteps) {
    WorldBox box{INFINITY, -INFINITY, INFINITY, -INFINITY};
    for (Complex& z : outline) {
      z = forward(map, z);
      box.left = std::min(box.left, z.re);
      box.right = std::max(box.right, z.re);
      box.bottom = std::min(box.bottom, z.im);
      box.top = std::max(box.top, z.im);
    }
    // The test comes before widest and centres change, so a refused image leaves the last accepted
    // step intact.
    if (!(box.side() <= widest)) break;  // also when it overflowed
    const double w = kWiden * box.side();
    funnel.widest = WorldBox{box.left - w, box.right + w, box.bottom - w, box.top + w};
    funnel.centres.push_back(forward(map, funnel.centres.back()));
  }
  return funnel;
}

Complex back_into(const Funnel& funnel, const RenderRoots& solve, int degree, Complex z) {
  for (int s = funnel.steps() - 1; s >= 0; --s) {
    // The loop below reads roots[0] to roots[degree - 1], so degree may be at most 4. Of equally
    // near roots the first is kept.
    Complex roots[4];
    solve(z, roots);
    int nearest = 0;
    for (int r = 1; r < degree; ++r)
      if ((roots[r] - funnel.centres[s]).Magnitude() < (roots[nearest] - funnel.centres[s]).Magnitude()) nearest = r;
    z = roots[nearest];
  }
  return z;
}

}  // namespace quorimax::render
