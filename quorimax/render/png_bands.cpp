/*
 * Turns each band's sums into packed, deflated PNG rows in the sink's prepare step and writes them
 * in hand_on. The two meet in deflated: prepare fills a band's slot and hand_on empties it, so a
 * band must be prepared before it is handed on. The sink keeps references to the options, the PNG
 * and that vector, which must outlive it.
 */
#include "png_bands.h"

#include <algorithm>
#include <cstdint>

#include "pixel_values.h"

namespace quorimax::render {

namespace {

// One row of a band's sums as PNG values.
void convert_row(const RenderOptions& o, const std::uint16_t* sums, std::vector<std::uint16_t>& out) {
  const int samples = o.supersample * o.supersample;
  if (o.palette == Palette::explorer && samples == 1) {
    // Without supersamples a sum is the colour: a plain copy of the row.
    std::copy(sums, sums + o.width, out.begin());
    return;
  }
  const int channels = o.palette == Palette::fire ? 3 : 1;
  // Fire takes three values a pixel, so pixel 2 starts at out[6]; out must already hold width
  // times channels values.
  for (int x = 0; x < o.width; ++x)
    pixel_value(o.palette, samples, sums[x], &out[static_cast<std::size_t>(channels) * x]);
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
  // The band count is copied, so plan need not outlive this call. The row buffers are local and
  // each call fills only its own band's slot.
  sink.prepare = [&o, &png, &deflated, channels, bands = plan.bands()](int band, int, int height,
                                                                       const std::vector<std::uint16_t>& sums) {
    std::vector<std::uint16_t> row(static_cast<std::size_t>(o.width) * channels);
    const std::size_t row_bytes = png.row_bytes();
    std::vector<std::uint8_t> rows(row_bytes * height);
    for (int y = 0; y < height; ++y) {
      convert_row(o, &sums[static_cast<std::size_t>(y) * o.width], row);
      png.pack_row(row.data(), &rows[row_bytes * y]);
    }
    // Only the last band ends the deflate stream: of 5 bands, band 4 passes true.
    deflated[band] = deflate_band(rows, band + 1 == bands);
  };
  sink.hand_on = [&png, &deflated](int band) {
    const bool written = png.write_band(deflated[band]);
    // The slot's memory is released whether or not the write succeeded.
    deflated[band] = {};
    return written;
  };
  return sink;
}

}  // namespace quorimax::render
