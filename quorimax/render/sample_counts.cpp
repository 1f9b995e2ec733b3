/*
 * Makes, folds, merges and counts the blocks of hit counts. owned_ holds the memory and the two
 * version tables only point into it, so a block serves both versions at once. After the rounds,
 * keep reduces each byte to a single count, the form add and lit work on.
 */
#include "sample_counts.h"

#include <algorithm>

namespace quorimax::render {

namespace {
constexpr int kBlockCells = SampleCounts::kBlockSide * SampleCounts::kBlockSide;
}

// Sides round up to whole blocks: 65 samples take (65 + 63) >> 6 = 2 columns.
SampleCounts::SampleCounts(int width, int height)
    : width_(width),
      height_(height),
      columns_(static_cast<std::size_t>((width + kBlockSide - 1) >> kBlockShift)),
      owned_(columns_ * static_cast<std::size_t>((height + kBlockSide - 1) >> kBlockShift)),
      blocks_{std::vector<Cell*>(owned_.size(), nullptr), std::vector<Cell*>(owned_.size(), nullptr)} {}

void SampleCounts::make_block(std::size_t i, int v) {
  // Writers of either version in this block row take turns, so the block
  // is made once.
  if (!owned_[i]) {
    owned_[i] = std::make_unique<Cell[]>(kBlockCells);
    for (int j = 0; j < kBlockCells; ++j) owned_[i][j].store(0, std::memory_order_relaxed);
  }
  // The other version's entry may stay null: its readers then get 0, which is what its half of the
  // byte holds.
  blocks_[v][i] = owned_[i].get();
}

// Byte 0x73 becomes 7 for v = 1 and 3 for v = 0. Once per row only: a second keep with v = 1 would
// shift the kept counts away.
void SampleCounts::keep(int v, int block_row) {
  for (std::size_t i = block_row * columns_, end = i + columns_; i < end; ++i) {
    Cell* cells = owned_[i].get();
    blocks_[0][i] = blocks_[1][i] = cells;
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
      // Added as int before the cap, so 9 and 8 give 17 and are stored as 15.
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
