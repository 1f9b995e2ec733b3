// One flock followed backwards over the whole poster, as a panel of the
// explorer follows its flock over its frame: each step solves every point's
// preimages, counts each where it lands and keeps the least hit ones as the
// next flock, which it paints. Off the picture every preimage counts in
// coarse cells.
//
// Many orbits share one picture. During round r each reads the picture as
// round r - 2 left it, plus its own paints of rounds r - 1 and r; what it
// painted is handed over at the end of the round and added to the picture
// while the next round runs. Sums do not depend on the order they are
// added in, so the picture does not depend on which thread ran which
// orbit.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "poster_view.h"
#include "render_roots.h"
#include "region_funnel.h"
#include "sample_counts.h"

namespace quorimax::render {

// Hits a round added to one sample: its index (row by row) above the
// count's four bits.
using Paint = std::uint64_t;
inline std::uint64_t paint_sample(Paint p) { return p >> 4; }
inline int paint_hits(Paint p) { return static_cast<int>(p & 15); }

class Orbit {
 public:
  // How hits off the picture are counted, besides the coarse cells.
  struct OffPicture {
    // A count that reaches the top halves all of its cells instead of
    // staying there: saturated cells all look alike, and the flock would
    // then follow the map's own measure, which leaves most parts of the set
    // almost unvisited.
    bool rebalance = false;
    // The picture's images (funnel_of): a kept point in the widest is
    // followed back into the picture and painted there.
    Funnel funnel;
  };
  // A flock of points started as a one-panel restart draws it from seed.
  Orbit(const JuliaParams& map, const SampleGrid& grid, int points, unsigned seed, const OffPicture& off);

  // Steps the flock against the picture's version `version`; false when
  // cancelled first.
  bool run(long steps, const SampleCounts& picture, int version, const std::atomic<bool>& cancel);
  // Starts the flock over from the next seed of its own; the coarse counts
  // outside the picture start over too, as a panel's table does.
  void restart();
  // What this round painted, by band of band_rows sample rows, appended;
  // the orbit goes on seeing it until the round after next, whose picture
  // holds it.
  void hand_over(int band_rows, std::vector<std::vector<Paint>>& bands);

  long long preimages() const { return preimages_; }

 private:
  struct Entry {
    Complex root;
    std::int64_t sample;  // -1 outside the picture
    int x, y;             // its sample's column and row
    int key;              // the hit count it was found with; kBadKey for no number
    int base;             // the picture's count there as the round began
    std::uint32_t slot;   // where the own paints' table was looked at for it
  };
  static constexpr int kBadKey = 17;

  void seed_flock(unsigned seed);
  void step(const SampleCounts& picture, int version);
  // A point of the funnel's widest image followed back to the picture and
  // painted there, if it lands in it.
  void follow_back(Complex z, const SampleCounts& picture, int version);
  void locate(Entry& e, const SampleCounts& picture, int version) const;
  int count(Entry& e, const SampleCounts& picture, int version);
  // This round's own paints at a sample: read (and where its look ended:
  // the sample's slot or the free one it would take), and raised to at
  // least shown, the look going on from there. Room for every point of a
  // step is made before the step, so that a slot found stays good.
  int own_at(std::uint64_t sample, std::uint32_t& slot) const;
  void own_raise(std::uint64_t sample, int shown, std::uint32_t slot);
  void own_room(std::size_t more);

  JuliaParams params_;
  SampleGrid grid_;
  int points_;
  unsigned seed_;
  int restarts_ = 0;
  RenderRoots solve_;
  int degree_;
  Complex start_;
  std::vector<Complex> flock_;
  std::vector<Entry> entries_;
  std::vector<int> kept_;  // the entries kept, least hit first

  // Off the picture the hits are counted coarsely, in square cells over the
  // square the set lies in (centred on 0, three times its largest modulus
  // across), and in one count for everything beyond.
  double cells_per_unit_ = 1.0;
  std::vector<std::uint8_t> coarse_;
  std::uint8_t far_ = 0;
  OffPicture off_;

  // Own paints: an open table of samples, each slot the sample's index + 1
  // above two counts of four bits, the last round's and this one's (0 is
  // empty), so a look reads one place; and the slots in use, so that
  // handing over reads only those.
  static constexpr int kCountBits = 4, kKeyShift = 2 * kCountBits;
  static constexpr std::uint64_t kCountMask = (1u << kCountBits) - 1;
  std::vector<std::uint64_t> own_;
  std::vector<std::uint32_t> own_slots_;
  std::vector<std::uint64_t> kept_paints_;  // the last round's, while the table is made again
  long long preimages_ = 0;
};

}  // namespace quorimax::render
