#include "sample_counts.h"

#include <algorithm>
#include <numeric>

namespace quorimax::render {

SampleCounts::SampleCounts(int width, int height)
    : width_(width), height_(height),
      columns_(static_cast<std::size_t>((width + kBlockSide - 1) >> kBlockShift)),
      blocks_(columns_ * static_cast<std::size_t>((height + kBlockSide - 1) >> kBlockShift)) {}

bool SampleCounts::raise(int x, int y, int n) {
  std::unique_ptr<std::uint8_t[]>& b = blocks_[block_of(x, y)];
  if (!b) b = std::make_unique<std::uint8_t[]>(kBlockSide * kBlockSide);  // zeroed
  std::uint8_t& count = b[within(x, y)];
  const std::uint8_t raised = static_cast<std::uint8_t>(std::min<int>(kTop, count + n));
  if (raised == count) return false;
  count = raised;
  return true;
}

long long SampleCounts::lit() const {
  long long n = 0;
  for (const auto& b : blocks_)
    if (b) n += kBlockSide * kBlockSide - std::count(b.get(), b.get() + kBlockSide * kBlockSide, 0);
  return n;
}

long long SampleCounts::summed() const {
  long long n = 0;
  for (const auto& b : blocks_)
    if (b) n = std::accumulate(b.get(), b.get() + kBlockSide * kBlockSide, n);
  return n;
}

}  // namespace quorimax::render
