// The poster's bands as the PNG's rows: each band's sums turned into
// colour numbers or ramp values, packed and deflated on the drawing thread
// that summed it; only the writing, in order, is left to the calling one.
#pragma once

#include <vector>

#include "png_deflate.h"
#include "png_output.h"
#include "poster_render.h"
#include "render_options.h"

namespace quorimax::render {

// The PNG's kind for the options' palette and bits.
PngFormat png_format(const RenderOptions& options);

// A sink that writes the bands into png, which has its header; deflated
// holds a slot for each band of plan until its turn.
BandSink png_band_sink(const RenderOptions& options, PngOutput& png, const BandPlan& plan,
                       std::vector<DeflatedBand>& deflated);

}  // namespace quorimax::render
