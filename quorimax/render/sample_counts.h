// The poster's hit counts, one a sample (0 .. 15, as the explorer's screen
// colours count), kept only where the set is: in blocks of 64 x 64 samples
// made on the first hit. A set's outline lights a small share of a poster
// (a few hundred thousand samples of 48 million at 8000 x 6000), so the
// largest poster needs some megabytes, not a byte for every sample.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace quorimax::render {

class SampleCounts {
 public:
  static constexpr int kBlockShift = 6;
  static constexpr int kBlockSide = 1 << kBlockShift;
  static constexpr std::uint8_t kTop = 15;
  static constexpr int kTileShift = 3;
  static constexpr int kTileSide = 1 << kTileShift;

  SampleCounts(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  std::uint8_t at(int x, int y) const {
    const std::uint8_t* b = blocks_[block_of(x, y)].get();
    return b == nullptr ? 0 : b[within(x, y)];
  }
  // Asks for the memory of a sample's count ahead of reading it: first
  // where its block is kept, then (once that has come) the count itself.
  void prefetch_block(int x, int y) const { __builtin_prefetch(&blocks_[block_of(x, y)]); }
  void prefetch(int x, int y) const {
    const std::uint8_t* b = blocks_[block_of(x, y)].get();
    if (b != nullptr) __builtin_prefetch(b + within(x, y));
  }
  // Adds n hits, up to kTop; what the count rose by. Writers of different
  // block rows may run at once.
  int raise(int x, int y, int n);

  // Row y of block column bx (kBlockSide samples from column bx *
  // kBlockSide on), kTileSide pieces of kTileSide counts, the tile at
  // tx's from row[tx * kTileSide * kTileSide] on; or null when nothing
  // there was hit.
  const std::uint8_t* block_row(int bx, int y) const {
    const std::uint8_t* b = blocks_[static_cast<std::size_t>(y >> kBlockShift) * columns_ + bx].get();
    return b == nullptr ? nullptr : b + within(0, y);
  }
  int block_columns() const { return static_cast<int>(columns_); }

  // Samples hit at least once.
  long long lit() const;

 private:
  std::size_t block_of(int x, int y) const {
    return static_cast<std::size_t>(y >> kBlockShift) * columns_ + static_cast<std::size_t>(x >> kBlockShift);
  }
  // A block is laid out in tiles of 8 x 8 counts, a cache line each, row
  // by row of tiles: a set's outline crosses a block in thin curves, and a
  // tile holds more of a curve's samples than a row of the block would.
  static int within(int x, int y) {
    constexpr int tile = kTileSide - 1, tiles = (kBlockSide - 1) & ~tile;
    return (y & tiles) << kBlockShift | (x & tiles) << kTileShift | (y & tile) << kTileShift | (x & tile);
  }

  int width_, height_;
  std::size_t columns_;
  std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
};

}  // namespace quorimax::render
