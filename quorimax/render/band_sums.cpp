#include "band_sums.h"

#include <algorithm>

namespace quorimax::render {

namespace {

// Calls f(x, count) for every lit sample of row y, left to right.
template <typename F>
void for_lit(const SampleCounts& counts, int y, F f) {
  for (int bx = 0; bx < counts.block_columns(); ++bx) {
    const std::uint8_t* row = counts.block_row(bx, y);
    if (row == nullptr) continue;
    const int x0 = bx * SampleCounts::kBlockSide;
    const int n = std::min(SampleCounts::kBlockSide, counts.width() - x0);
    constexpr int side = SampleCounts::kTileSide;
    for (int i = 0; i < n; ++i) {
      const std::uint8_t c = row[(i / side) * side * side + i % side];
      if (c != 0) f(x0 + i, c);
    }
  }
}

}  // namespace

std::vector<std::uint16_t> band_sums(const SampleCounts& counts, const BandPlan& plan, int side, int y0, int rows) {
  const int k = plan.supersample;
  const int width = counts.width(), top = y0 * k, bottom = (y0 + rows) * k;
  std::vector<std::uint16_t> sums(static_cast<std::size_t>(plan.width) * rows, 0);
  const auto add = [&](int sx, int sy, int c) {
    std::uint16_t& sum = sums[static_cast<std::size_t>(sy / k - y0) * plan.width + sx / k];
    sum = static_cast<std::uint16_t>(sum + c);
  };
  if (side <= 1) {
    for (int sy = top; sy < bottom; ++sy) for_lit(counts, sy, [&](int sx, int c) { add(sx, sy, c); });
    return sums;
  }
  // The squares first, the highest count where they meet; squares are
  // cheap rows of bytes.
  std::vector<std::uint8_t> drawn(static_cast<std::size_t>(width) * (bottom - top), 0);
  const int before = (side - 1) / 2, after = side / 2;
  for (int sy = std::max(0, top - after); sy < std::min(counts.height(), bottom + before); ++sy) {
    for_lit(counts, sy, [&](int sx, int c) {
      const int x0 = std::max(0, sx - before), x1 = std::min(width - 1, sx + after);
      for (int ty = std::max(top, sy - before); ty <= std::min(bottom - 1, sy + after); ++ty) {
        std::uint8_t* row = &drawn[static_cast<std::size_t>(ty - top) * width];
        for (int x = x0; x <= x1; ++x) row[x] = std::max<std::uint8_t>(row[x], static_cast<std::uint8_t>(c));
      }
    });
  }
  for (int sy = top; sy < bottom; ++sy) {
    const std::uint8_t* row = &drawn[static_cast<std::size_t>(sy - top) * width];
    for (int sx = 0; sx < plan.width * k; ++sx)
      if (row[sx] != 0) add(sx, sy, row[sx]);
  }
  return sums;
}

}  // namespace quorimax::render
