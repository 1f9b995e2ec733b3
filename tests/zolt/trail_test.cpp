// Trails on the screen, the ring of 2000 seeds and the erasure of the
// oldest trail.
#include <set>
#include <utility>

#include "map.h"
#include "pc/system.h"
#include "trail.h"
#include "zolt_machine.h"

namespace zolt {
namespace {

using TrailTest = ZoltMachine;

// The on-screen pixels a trail from this seed draws with the parameters now.
std::set<std::pair<int, int>> pixelsof(fpair fp) {
  std::set<std::pair<int, int>> pixels;
  for (int i = 0; i < maxiteration; ++i) {
    fp = move(fp);
    const pair p = pixel(fp);
    if (p.x >= 0 && p.x <= maxx && p.y >= 0 && p.y <= maxy) pixels.insert({p.x, p.y});
  }
  return pixels;
}

int stilllit(const std::set<std::pair<int, int>>& pixels) {
  int lit = 0;
  for (const auto& [x, y] : pixels) lit += pc::getpixel(x, y) != 0;
  return lit;
}

class RingTest : public TrailTest {
 protected:
  int slot = 0;  // the slot of the trail watched
  std::set<std::pair<int, int>> watched;
  std::set<std::pair<int, int>> first;  // where the first trail drew
  int firstlit = -1;  // of those, lit after trail 2001

  // 2000 trails of random points. The trail watched is, of the first 100,
  // the one that crosses the most pixels.
  void fillring() {
    vga();
    pc::srand15(762523200);  // the headless clock's start, as the program seeds
    steptype = 0;
    maxiteration = 40;
    for (int k = 0; k < 2000; ++k) trail();
    ASSERT_EQ(fullflag, 1);
    ASSERT_EQ(step, 0);
    for (int k = 0; k < 100; ++k) {
      auto pixels = pixelsof(memory[k]);
      if (pixels.size() > watched.size()) {
        watched = std::move(pixels);
        slot = k;
      }
    }
    ASSERT_GT(watched.size(), 30u);
    ASSERT_EQ(stilllit(watched), static_cast<int>(watched.size()));
    first = pixelsof(memory[0]);
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(stilllit(first), static_cast<int>(first.size()));
    // Up to the trail before the one that takes the slot again.
    for (int k = 0; k < slot; ++k) {
      trail();
      if (k == 0) firstlit = stilllit(first);
    }
    ASSERT_EQ(stilllit(watched), static_cast<int>(watched.size()));
  }
};

// Trail 2001 erases trail 1, 2002 erases 2, and so on; pixels that later
// trails drew over go as well.
TEST_F(RingTest, EachTrailPast2000ErasesTheOneDrawn2000TrailsEarlier) {
  run([&] {
    fillring();
    const fpair oldest = memory[slot];
    trail();
    if (slot == 0) firstlit = stilllit(first);
    EXPECT_EQ(firstlit, 0) << "of " << first.size();
    EXPECT_EQ(stilllit(watched), 0) << "of " << watched.size();
    EXPECT_EQ(eraseflag, 1);
    EXPECT_EQ(step, slot + 1);
    EXPECT_NE(memory[slot].x, oldest.x);  // the new seed took the slot
  });
}

// A new step size does not clear the screen, and the erasure then no longer
// follows the old trails.
TEST_F(RingTest, AfterANewStepSizeTheErasureMissesTheOldTrail) {
  run([&] {
    fillring();
    h = h / 2;
    trail();
    EXPECT_GT(stilllit(watched), 0);
  });
}

TEST_F(TrailTest, AWaitingKeyStopsTheTrailAndItsSeedIsStillKept) {
  run([&] {
    vga();
    steptype = 0;
    maxiteration = 16000;
    pc::push_key('x', 45);
    trail();
    EXPECT_EQ(litpixels(), 0);
    EXPECT_EQ(step, 1);
  });
}

TEST_F(TrailTest, WindowsThatBreakThePixelMappingDrawNothing) {
  struct Case {
    double lox, hix, loy, hiy;
    std::int16_t flavor;
    double beta;
  } cases[] = {
      {5, 5, -16, 16, 0, 2},        // no width
      {-20, 20, 7, 7, 0, 2},        // no height
      {1e308, -1e308, -1e308, 1e308, 0, 2},
      {0, 40, 0, 32, 1, -2.5},  // the power flavor blows up at 0, the first seed
  };
  for (const Case& c : cases) {
    run([&] {
      started();
      vga();
      steptype = 2;  // seeds along the diagonal, from the corner
      lox = c.lox;
      hix = c.hix;
      loy = c.loy;
      hiy = c.hiy;
      flavor = c.flavor;
      beta = c.beta;
      for (int k = 0; k < (c.flavor == 1 ? 1 : 50); ++k) trail();
      EXPECT_EQ(litpixels(), 0) << c.lox << " " << c.hix << " flavor " << c.flavor;
    });
  }
}

}  // namespace
}  // namespace zolt
