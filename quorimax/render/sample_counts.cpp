#include "sample_counts.h"

#include <algorithm>

namespace quorimax::render {

SampleCounts::SampleCounts(int width, int height)
    : width_(width), height_(height),
      columns_(static_cast<std::size_t>((width + kBlockSide - 1) >> kBlockShift)),
      blocks_(columns_ * static_cast<std::size_t>((height + kBlockSide - 1) >> kBlockShift)) {}

int SampleCounts::raise(int x, int y, int n) {
  std::unique_ptr<std::uint8_t[]>& b = blocks_[block_of(x, y)];
  if (!b) b = std::make_unique<std::uint8_t[]>(kBlockSide * kBlockSide);  // zeroed
  std::uint8_t& count = b[within(x, y)];
  const std::uint8_t raised = static_cast<std::uint8_t>(std::min<int>(kTop, count + n));
  const int rise = raised - count;
  count = raised;
  return rise;
}

long long SampleCounts::lit() const {
  long long n = 0;
  for (const auto& b : blocks_)
    if (b) n += kBlockSide * kBlockSide - std::count(b.get(), b.get() + kBlockSide * kBlockSide, 0);
  return n;
}

}  // namespace quorimax::render
