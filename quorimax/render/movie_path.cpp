#include "movie_path.h"

#include <algorithm>
#include <cmath>

namespace quorimax::render {

namespace {

bool same(const Complex& a, const Complex& b) { return a.re == b.re && a.im == b.im; }

Complex catmull_rom(const Complex& p0, const Complex& p1, const Complex& p2, const Complex& p3, double u) {
  // A parameter that stands still keeps its exact value, so a still path
  // draws the same frame every time.
  if (same(p0, p1) && same(p1, p2) && same(p2, p3)) return p1;
  const double u2 = u * u, u3 = u2 * u;
  // 0.5 (2 p1 + (p2 - p0) u + (2 p0 - 5 p1 + 4 p2 - p3) u^2 + (3 p1 - p0 - 3 p2 + p3) u^3)
  return 0.5 *
         (2.0 * p1 + u * (p2 - p0) + u2 * (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) + u3 * (3.0 * p1 - p0 - 3.0 * p2 + p3));
}

JuliaParams along(const std::vector<JuliaParams>& sets, double s) {
  const int last = static_cast<int>(sets.size()) - 1;
  if (last == 0) return sets[0];
  const double at = std::clamp(s, 0.0, 1.0) * last;
  const int i = std::min(last - 1, static_cast<int>(at));
  const double u = at - i;
  // The exact sets at the segments' ends: no rounding on a key frame.
  if (u == 0.0) return sets[i];
  if (u == 1.0) return sets[i + 1];
  const JuliaParams& a = sets[std::max(0, i - 1)];
  const JuliaParams& b = sets[i];
  const JuliaParams& c = sets[i + 1];
  const JuliaParams& d = sets[std::min(last, i + 2)];
  return JuliaParams{b.degree, catmull_rom(a.c, b.c, c.c, d.c, u), catmull_rom(a.k, b.k, c.k, d.k, u),
                     catmull_rom(a.q, b.q, c.q, d.q, u)};
}

PosterView zoomed(const PosterView& from, const PosterView& to, double t) {
  if (t <= 0.0) return from;
  if (t >= 1.0) return to;
  const double ratio = to.halfwidth / from.halfwidth;
  const double h = from.halfwidth * std::pow(ratio, t);
  if (std::fabs(ratio - 1.0) < 1e-12) {
    // No zoom: a pan at a steady pace.
    return PosterView{from.cx + (to.cx - from.cx) * t, from.cy + (to.cy - from.cy) * t, h};
  }
  // The point both views show at the same place: c1 = p + (c0 - p) r.
  const double px = (to.cx - from.cx * ratio) / (1.0 - ratio);
  const double py = (to.cy - from.cy * ratio) / (1.0 - ratio);
  const double scale = h / from.halfwidth;
  return PosterView{px + (from.cx - px) * scale, py + (from.cy - py) * scale, h};
}

}  // namespace

double eased_time(int frame, int frames) {
  if (frames <= 1) return 0.0;
  const double t = static_cast<double>(frame) / (frames - 1);
  return t * t * (3.0 - 2.0 * t);
}

MovieFrame frame_at(const MoviePath& path, int frame) {
  const double linear = path.frames <= 1 ? 0.0 : static_cast<double>(frame) / (path.frames - 1);
  MovieFrame f{along(path.sets, eased_time(frame, path.frames)), path.start};
  if (path.zoom_to) f.view = zoomed(path.start, *path.zoom_to, linear);
  return f;
}

}  // namespace quorimax::render
