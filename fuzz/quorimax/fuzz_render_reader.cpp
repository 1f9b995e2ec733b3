// Any bytes as the poster renderer's set file, through its own reader: it
// must take a file only where the explorer's load takes the same map from
// it, and whatever it takes either is refused as a set that cannot be drawn
// or starts in a view of finite, non-zero size in which a small poster is
// drawn without fault.
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "julia.h"
#include "jul_reader.h"
#include "julia_stream.h"
#include "poster_render.h"
#include "poster_view.h"
#include "scratch_dir.h"

namespace {

using namespace quorimax;
using namespace quorimax::render;

// Bitwise, so that a NaN read the same way by both counts as the same.
bool same_bits(const Complex& a, const Complex& b) {
  return std::memcmp(&a.re, &b.re, sizeof a.re) == 0 && std::memcmp(&a.im, &b.im, sizeof a.im) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchDir scratch("fuzz-render");
  const std::string name = scratch.write("in.JUL", data, size);

  const JulRead read = read_jul_file(name);
  const Julia fresh;
  JuliaParams loaded = Params_of(fresh);
  const LoadResult explorer = Load_params_file(name.c_str(), loaded);
  if (explorer == LoadResult::Missing || explorer == LoadResult::Unreadable) std::abort();  // a regular file
  if (!read.error.empty()) {
    // Refused: the explorer refuses it too, or it is larger than a
    // parameter file, or it holds no number at all (the explorer keeps its
    // panel's map then).
    if (explorer != LoadResult::Loaded) return 0;
    if (read.error == "Not loaded: the file is over 64 KiB, too large for a parameter file.") return 0;
    if (read.error != "Not loaded: the file holds no parameters.") std::abort();
    const JuliaParams kept = Params_of(fresh);
    if (loaded.degree != kept.degree || !same_bits(loaded.c, kept.c) || !same_bits(loaded.k, kept.k) ||
        !same_bits(loaded.q, kept.q))
      std::abort();
    return 0;
  }
  if (explorer != LoadResult::Loaded) std::abort();
  const JuliaParams& map = read.map;
  if (map.degree != loaded.degree || !same_bits(map.c, loaded.c) || !same_bits(map.k, loaded.k) ||
      !same_bits(map.q, loaded.q))
    std::abort();
  if (map.degree < 2 || map.degree > 4) std::abort();

  const PosterView view = default_view(map, 20, 1, 16, 16);
  if (!why_undrawable(map, view).empty()) return 0;
  const SampleGrid grid = grid_of(view, 16, 16, 1);
  if (!std::isfinite(grid.scale) || !(grid.scale > 0)) std::abort();
  PosterJob job{map, grid, RunLength{20, 2, 0.01, 2, 8, 0}, 1, 1, 1};
  const BandPlan plan = plan_bands(16, 16, 1);
  // Bands are prepared on the drawing threads in any order and handed on
  // in order: each must come once, and all of them cover the picture.
  std::vector<int> heights(static_cast<std::size_t>(plan.bands()), 0);
  int rows = 0;
  const BandSink band{
      [&](int index, int, int height, const std::vector<std::uint16_t>& sums) {
        if (sums.size() != 16u * static_cast<std::size_t>(height)) std::abort();
        heights[static_cast<std::size_t>(index)] = height;
      },
      [&](int index) {
        rows += heights[static_cast<std::size_t>(index)];
        return true;
      }};
  const std::atomic<bool> cancel{false};
  PosterStats stats;
  if (!render_poster(job, plan, band, nullptr, cancel, stats) || rows != 16) std::abort();
  return 0;
}
