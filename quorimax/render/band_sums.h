// The output's side of the picture: the hit counts of a band of pixel rows
// summed over each pixel's samples, each lit sample drawn as a square.
#pragma once

#include <cstdint>
#include <vector>

#include "poster_render.h"
#include "sample_counts.h"

namespace quorimax::render {

// Sums of each pixel's k x k samples for rows y0 .. y0 + rows - 1, every
// lit sample drawn as a square of side samples with it near the middle,
// the highest count where squares meet. Only the lit samples are visited:
// a set lights a small share of a poster.
std::vector<std::uint16_t> band_sums(const SampleCounts& counts, const BandPlan& plan, int side, int y0, int rows);

}  // namespace quorimax::render
