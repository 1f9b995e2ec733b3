// A pixel's summed hits as the value its picture stores: the poster's
// bands and the pyramid's tiles turn sums into colours by this one rule.
#pragma once

#include <cmath>
#include <cstdint>

#include "palettes.h"
#include "render_options.h"

namespace quorimax::render {

// The sum of a pixel's samples' counts (a mean of such sums for a coarser
// level of a pyramid) as PNG values at out: a colour number (the mean of
// the samples' colours, rounded), or channels 0 .. 65535 of a ramp over the
// density, the share of the top count the samples reached (three for
// fire). The ramps follow the density's square root, so that a line one
// sample wide in a supersampled pixel still shows bright.
inline void pixel_value(Palette palette, int samples, double sum, std::uint16_t* out) {
  if (palette == Palette::explorer) {
    *out = static_cast<std::uint16_t>(std::floor(sum / samples + 0.5));
    return;
  }
  const double ramp = std::sqrt(sum / (15.0 * samples));
  if (palette == Palette::grey) {
    *out = static_cast<std::uint16_t>(ramp * 65535.0 + 0.5);
  } else {
    fire_colour(ramp, out);
  }
}

}  // namespace quorimax::render
