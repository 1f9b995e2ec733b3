#include "png_bands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "palettes.h"

namespace quorimax::render {

namespace {

// One row of a band's sums as PNG values: a colour number (the mean of the
// samples' colours), or channels 0 .. 65535 of a ramp over the density, the
// share of the top count the samples reached. The ramps follow the density's
// square root, so that a line one sample wide in a supersampled pixel still
// shows bright.
void convert_row(const RenderOptions& o, const std::uint16_t* sums, std::vector<std::uint16_t>& out) {
  const int samples = o.supersample * o.supersample;
  const double top = 15.0 * samples;
  if (o.palette == Palette::explorer && samples == 1) {
    // Without supersamples a sum is the colour: a plain copy of the row.
    std::copy(sums, sums + o.width, out.begin());
    return;
  }
  for (int x = 0; x < o.width; ++x) {
    const unsigned sum = sums[x];
    if (o.palette == Palette::explorer) {
      out[x] = static_cast<std::uint16_t>((sum + samples / 2) / samples);
      continue;
    }
    const double ramp = std::sqrt(sum / top);
    if (o.palette == Palette::grey) {
      out[x] = static_cast<std::uint16_t>(ramp * 65535.0 + 0.5);
    } else {
      fire_colour(ramp, &out[3 * static_cast<std::size_t>(x)]);
    }
  }
}

}  // namespace

PngFormat png_format(const RenderOptions& o) {
  switch (o.palette) {
    case Palette::explorer: return PngFormat{PngFormat::indexed16, 4};
    case Palette::grey: return PngFormat{PngFormat::grey, o.bits};
    case Palette::fire: return PngFormat{PngFormat::rgb, o.bits};
  }
  return PngFormat{PngFormat::indexed16, 4};
}

BandSink png_band_sink(const RenderOptions& o, PngOutput& png, const BandPlan& plan,
                       std::vector<DeflatedBand>& deflated) {
  const int channels = o.palette == Palette::fire ? 3 : 1;
  BandSink sink;
  sink.prepare = [&o, &png, &deflated, channels, bands = plan.bands()](int band, int, int height,
                                                                       const std::vector<std::uint16_t>& sums) {
    std::vector<std::uint16_t> row(static_cast<std::size_t>(o.width) * channels);
    const std::size_t row_bytes = png.row_bytes();
    std::vector<std::uint8_t> rows(row_bytes * height);
    for (int y = 0; y < height; ++y) {
      convert_row(o, &sums[static_cast<std::size_t>(y) * o.width], row);
      png.pack_row(row.data(), &rows[row_bytes * y]);
    }
    deflated[band] = deflate_band(rows, band + 1 == bands);
  };
  sink.hand_on = [&png, &deflated](int band) {
    const bool written = png.write_band(deflated[band]);
    deflated[band] = {};
    return written;
  };
  return sink;
}

}  // namespace quorimax::render
