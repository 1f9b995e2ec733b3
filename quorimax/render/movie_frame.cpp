/*
 * Draws a movie frame as one colour number a pixel, and builds the table those numbers point into.
 * The frame's view becomes a grid of samples, the preimage tree fills their counts, and each
 * band's sums are reduced to pixels by the prepare step. When the tree neither draws nor is
 * cancelled, render_poster draws instead through that same step, so both ways share one mapping to
 * colours. Table and picture must be made with the same palette.
 */
#include "movie_frame.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "band_sums.h"
#include "preimage_tree.h"
#include "render_knobs.h"
#include "thread_team.h"

namespace quorimax::render {

namespace {

constexpr int kRampSteps = 256;

}  // namespace

std::vector<Rgb> frame_colours(Palette palette) {
  if (palette == Palette::explorer) return std::vector<Rgb>(std::begin(kExplorerColours), std::end(kExplorerColours));
  std::vector<Rgb> colours(kRampSteps);
  for (int i = 0; i < kRampSteps; ++i) {
    const auto level = static_cast<std::uint8_t>(i);
    if (palette == Palette::grey) {
      colours[i] = Rgb{level, level, level};
      continue;
    }
    // The ramp comes in 16 bits a channel; adding 128 before dividing by 257 rounds to the nearest
    // 8-bit level, so 300 gives 1 and 65535 gives 255.
    std::uint16_t rgb[3];
    fire_colour(i / (kRampSteps - 1.0), rgb);
    colours[i] = Rgb{static_cast<std::uint8_t>((rgb[0] + 128) / 257), static_cast<std::uint8_t>((rgb[1] + 128) / 257),
                     static_cast<std::uint8_t>((rgb[2] + 128) / 257)};
  }
  return colours;
}

bool draw_frame(const FrameLook& look, const MovieFrame& frame, const std::atomic<bool>& cancel,
                IndexedPicture& picture, PosterStats& stats) {
  PosterJob job;
  job.map = frame.map;
  job.grid = grid_of(frame.view, look.width, look.height, look.supersample);
  job.run = look.run;
  job.seed = look.seed;
  job.threads = look.threads;
  job.point_size = look.point_size;
  const BandPlan plan = plan_bands(look.width, look.height, look.supersample);
  picture.width = look.width;
  picture.height = look.height;
  // The pipeline hands the same pictures round again, and prepare skips empty sums: without this
  // clearing, an earlier frame's points would show through.
  picture.pixels.assign(static_cast<std::size_t>(look.width) * look.height, 0);
  const int samples = look.supersample * look.supersample;
  // The sum that reaches the ramp's end, 15 in every sample. With supersample 2 it is 60, so a sum
  // of 15 gives sqrt(0.25) * 255 + 0.5 = 128.
  const double top = 15.0 * samples;
  // As the poster's PNG has them: the mean colour number, or the ramp over
  // the density's square root, here in 256 steps.
  const auto prepare = [&](int, int y0, int rows, const std::vector<std::uint16_t>& sums) {
    std::uint8_t* out = &picture.pixels[static_cast<std::size_t>(y0) * look.width];
    const std::size_t n = static_cast<std::size_t>(rows) * look.width;
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned sum = sums[i];
      if (sum == 0) continue;
      out[i] = look.palette == Palette::explorer
                   ? static_cast<std::uint8_t>((sum + samples / 2) / samples)
                   : static_cast<std::uint8_t>(std::sqrt(sum / top) * (kRampSteps - 1) + 0.5);
    }
  };
  {
    SampleCounts counts(job.grid.width, job.grid.height);
    const long long budget =
        std::max(kTreeMinNodes, kTreeNodesPerSample * job.grid.width * static_cast<long long>(job.grid.height));
    const TreeDrawn drawn = draw_preimage_tree(job.map, job.grid, budget, look.threads, cancel, counts);
    if (drawn == TreeDrawn::cancelled) return false;
    if (drawn == TreeDrawn::drawn) {
      // The bands on the frame's threads, each into its own rows.
      std::atomic<int> next_band{0};
      run_team(
          std::min(look.threads, plan.bands()),
          [&](int) {
            // The atomic counter gives each band to one thread, so no two write the same rows.
            for (int b; (b = next_band++) < plan.bands();) {
              const int y = plan.band_y[b], rows = plan.band_y[b + 1] - y;
              prepare(b, y, rows, band_sums(counts, plan, look.point_size * look.supersample, y, rows));
            }
          },
          [&] { next_band = plan.bands(); });
      return true;
    }
  }
  // Too many nodes for this view: the poster's flocks draw it instead.
  BandSink sink;
  sink.prepare = prepare;
  // The rows are already in picture, so nothing is left to pass on.
  sink.hand_on = [](int) { return true; };
  return render_poster(job, plan, sink, nullptr, cancel, stats);
}

}  // namespace quorimax::render
