// The poster's hit counts, one a sample (0 .. 15, as the explorer's screen
// colours count), kept only where the set is: in blocks of 64 x 64 samples
// made on the first hit. A set's outline lights a small share of a poster
// (a few hundred thousand samples of 48 million at 8000 x 6000), so the
// largest poster needs some megabytes, not a byte for every sample.
//
// While the rounds run a sample holds two counts, one in each half of its
// byte: the picture as the last even round left it (version 0) and as the
// last odd one did (version 1). Orbits read one version while the round
// before theirs is added into the other, so that no thread waits for a
// round's sums before starting its next orbit. keep(v, row) ends that:
// every byte then holds version v's count alone, which block_row and lit
// read, and at() as version 0.
#pragma once

#include <algorithm>
#include <atomic>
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

  // Version v's count. Safe while another thread changes the other
  // version, anywhere.
  std::uint8_t at(int x, int y, int v) const {
    const Cell* b = blocks_[v][block_of(x, y)];
    return b == nullptr ? 0 : (b[within(x, y)].load(std::memory_order_relaxed) >> (4 * v)) & kTop;
  }
  // Asks for the memory of a sample's count ahead of reading it: first
  // where its block is kept, then (once that has come) the count itself.
  void prefetch_block(int x, int y, int v) const { __builtin_prefetch(&blocks_[v][block_of(x, y)]); }
  void prefetch(int x, int y, int v) const {
    const Cell* b = blocks_[v][block_of(x, y)];
    if (b != nullptr) __builtin_prefetch(b + within(x, y));
  }
  // Adds n hits to version v, up to kTop; what the count rose by. Writers
  // of version v in different block rows may run at once, and readers of
  // the other version anywhere.
  int raise(int x, int y, int n, int v) {
    Cell& c = cell(x, y, v);
    const int shift = 4 * v;
    const std::uint8_t byte = c.load(std::memory_order_relaxed);
    const int count = (byte >> shift) & kTop;
    const int raised = std::min<int>(kTop, count + n);
    c.store(static_cast<std::uint8_t>((byte & ~(kTop << shift)) | raised << shift), std::memory_order_relaxed);
    return raised - count;
  }
  // Version v takes the other version's count (where the other is ahead
  // by a round). The same rule for writers as raise.
  void carry(int x, int y, int v) {
    Cell& c = cell(x, y, v);
    const int shift = 4 * v;
    const std::uint8_t byte = c.load(std::memory_order_relaxed);
    const int other = (byte >> (4 - shift)) & kTop;
    c.store(static_cast<std::uint8_t>((byte & ~(kTop << shift)) | other << shift), std::memory_order_relaxed);
  }
  // Version v alone from now on, in the low half of each byte, read as
  // version 0, a block row at a time: rows may be kept at once on
  // different threads, with no thread reading or writing the counts.
  void keep(int v, int block_row);
  int block_rows() const { return static_cast<int>(owned_.size() / columns_); }

  // Row y of block column bx (kBlockSide samples from column bx *
  // kBlockSide on), kTileSide pieces of kTileSide counts, the tile at
  // tx's from row[tx * kTileSide * kTileSide] on; or null when nothing
  // there was hit. Once kept.
  const std::uint8_t* block_row(int bx, int y) const {
    const Cell* b = owned_[static_cast<std::size_t>(y >> kBlockShift) * columns_ + bx].get();
    // A byte may be read as the bytes of any object.
    return b == nullptr ? nullptr : reinterpret_cast<const std::uint8_t*>(b + within(0, y));
  }
  int block_columns() const { return static_cast<int>(columns_); }

  // Samples hit at least once, once kept.
  long long lit() const;
  // Every count of other added to this one's, each up to kTop: the same
  // counts whatever order pictures are added in. Both of one size, and of
  // version 0 alone (written only as version 0, or kept); no thread may be
  // reading or writing either.
  void add(const SampleCounts& other);

 private:
  using Cell = std::atomic<std::uint8_t>;
  static_assert(sizeof(Cell) == 1);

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
  Cell& cell(int x, int y, int v) {
    const std::size_t i = block_of(x, y);
    if (blocks_[v][i] == nullptr) make_block(i, v);
    return blocks_[v][i][within(x, y)];
  }
  void make_block(std::size_t i, int v);

  int width_, height_;
  std::size_t columns_;
  // The blocks, made by the first writer of either version; and where each
  // version finds them. A version's table changes only while no one reads
  // that version, so its readers need no atomic look (which in the step's
  // loop cost a sixth of its time): a block made for one version is
  // entered in the other's when that one is first written there.
  std::vector<std::unique_ptr<Cell[]>> owned_;
  std::vector<Cell*> blocks_[2];
};

}  // namespace quorimax::render
