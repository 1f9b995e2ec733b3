#include "sample_counts.h"

#include <algorithm>

namespace quorimax::render {

namespace {
constexpr int kBlockCells = SampleCounts::kBlockSide * SampleCounts::kBlockSide;
}

SampleCounts::SampleCounts(int width, int height)
    : width_(width),
      height_(height),
      columns_(static_cast<std::size_t>((width + kBlockSide - 1) >> kBlockShift)),
      owned_(columns_ * static_cast<std::size_t>((height + kBlockSide - 1) >> kBlockShift)),
      blocks_{std::vector<Cell*>(owned_.size(), nullptr), std::vector<Cell*>(owned_.size(), nullptr)} {}

SampleCounts::Cell& SampleCounts::cell(int x, int y, int v) {
  const std::size_t i = block_of(x, y);
  if (blocks_[v][i] == nullptr) {
    // Writers of either version in this block row take turns, so the
    // block is made once.
    if (!owned_[i]) {
      owned_[i] = std::make_unique<Cell[]>(kBlockCells);
      for (int j = 0; j < kBlockCells; ++j) owned_[i][j].store(0, std::memory_order_relaxed);
    }
    blocks_[v][i] = owned_[i].get();
  }
  return blocks_[v][i][within(x, y)];
}

int SampleCounts::raise(int x, int y, int n, int v) {
  Cell& c = cell(x, y, v);
  const int shift = 4 * v;
  const std::uint8_t byte = c.load(std::memory_order_relaxed);
  const int count = (byte >> shift) & kTop;
  const int raised = std::min<int>(kTop, count + n);
  c.store(static_cast<std::uint8_t>((byte & ~(kTop << shift)) | raised << shift), std::memory_order_relaxed);
  return raised - count;
}

void SampleCounts::carry(int x, int y, int v) {
  Cell& c = cell(x, y, v);
  const int shift = 4 * v;
  const std::uint8_t byte = c.load(std::memory_order_relaxed);
  const int other = (byte >> (4 - shift)) & kTop;
  c.store(static_cast<std::uint8_t>((byte & ~(kTop << shift)) | other << shift), std::memory_order_relaxed);
}

void SampleCounts::keep(int v) {
  for (std::size_t i = 0; i < owned_.size(); ++i) {
    Cell* cells = owned_[i].get();
    blocks_[v][i] = cells;
    blocks_[1 - v][i] = nullptr;
    if (cells == nullptr) continue;
    for (int j = 0; j < kBlockCells; ++j)
      cells[j].store((cells[j].load(std::memory_order_relaxed) >> (4 * v)) & kTop, std::memory_order_relaxed);
  }
}

void SampleCounts::add(const SampleCounts& other) {
  for (std::size_t i = 0; i < owned_.size() && i < other.owned_.size(); ++i) {
    const Cell* from = other.owned_[i].get();
    if (from == nullptr) continue;
    if (!owned_[i]) {
      owned_[i] = std::make_unique<Cell[]>(kBlockCells);
      for (int j = 0; j < kBlockCells; ++j) owned_[i][j].store(0, std::memory_order_relaxed);
    }
    Cell* cells = owned_[i].get();
    blocks_[0][i] = cells;
    for (int j = 0; j < kBlockCells; ++j) {
      const int sum =
          (cells[j].load(std::memory_order_relaxed) & kTop) + (from[j].load(std::memory_order_relaxed) & kTop);
      cells[j].store(static_cast<std::uint8_t>(std::min<int>(kTop, sum)), std::memory_order_relaxed);
    }
  }
}

long long SampleCounts::lit() const {
  long long n = 0;
  for (const auto& cells : owned_) {
    if (!cells) continue;
    for (int j = 0; j < kBlockCells; ++j) n += cells[j].load(std::memory_order_relaxed) != 0;
  }
  return n;
}

}  // namespace quorimax::render
