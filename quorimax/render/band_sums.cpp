#include "band_sums.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorimax::render {

namespace {

// row[0 .. n - 1] raised to at least count: a point's square, a row of it.
// Sixteen bytes an instruction where the machine has them: at poster
// sizes a point is tens of pixels a side and the squares of a line overlap
// many times over.
void raise_span(std::uint8_t* row, int n, std::uint8_t count) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i c = _mm_set1_epi8(static_cast<char>(count));
  for (; x + 16 <= n; x += 16) {
    auto* at = reinterpret_cast<__m128i*>(row + x);
    _mm_storeu_si128(at, _mm_max_epu8(_mm_loadu_si128(at), c));
  }
#endif
  for (; x < n; ++x) row[x] = std::max(row[x], count);
}

// out[0 .. n - 1] += row[0 .. n - 1], widened.
void add_row(std::uint16_t* out, const std::uint8_t* row, int n) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; x + 16 <= n; x += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    auto* low = reinterpret_cast<__m128i*>(out + x);
    auto* high = reinterpret_cast<__m128i*>(out + x + 8);
    _mm_storeu_si128(low, _mm_add_epi16(_mm_loadu_si128(low), _mm_unpacklo_epi8(bytes, zero)));
    _mm_storeu_si128(high, _mm_add_epi16(_mm_loadu_si128(high), _mm_unpackhi_epi8(bytes, zero)));
  }
#endif
  for (; x < n; ++x) out[x] = static_cast<std::uint16_t>(out[x] + row[x]);
}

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
    const int y0 = std::max(top, sy - before), y1 = std::min(bottom - 1, sy + after);
    for_lit(counts, sy, [&](int sx, int c) {
      const int x0 = std::max(0, sx - before), n = std::min(width - 1, sx + after) - x0 + 1;
      for (int ty = y0; ty <= y1; ++ty)
        raise_span(&drawn[static_cast<std::size_t>(ty - top) * width + x0], n, static_cast<std::uint8_t>(c));
    });
  }
  // Each pixel's supersamples summed, a whole row at a time: at poster
  // sizes these rows are hundreds of millions of bytes, most of them 0.
  for (int sy = top; sy < bottom; ++sy) {
    const std::uint8_t* row = &drawn[static_cast<std::size_t>(sy - top) * width];
    std::uint16_t* out = &sums[static_cast<std::size_t>(sy / k - y0) * plan.width];
    if (k == 1) {
      add_row(out, row, plan.width);
      continue;
    }
    for (int x = 0; x < plan.width; ++x) {
      unsigned sum = 0;
      for (int j = 0; j < k; ++j) sum += row[x * k + j];
      out[x] = static_cast<std::uint16_t>(out[x] + sum);
    }
  }
  return sums;
}

}  // namespace quorimax::render
