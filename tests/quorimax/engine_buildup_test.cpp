// Quadratic, cubic and quartic sets build up in a grid-sized frame on the
// emulated VGA screen: more pixels lit pass after pass, and the colours
// rising as pixels are hit again.
#include <gtest/gtest.h>

#include <array>

#include "engine_recording_host.h"
#include "frame.h"
#include "julia.h"
#include "pc/graphics.h"
#include "pc/system.h"
#include "screen_drivers.h"

namespace quorimax {

namespace {

constexpr int kLeft = 110, kTop = 10, kRight = 284, kBottom = 164;  // 175 x 155

struct Census {
  int lit = 0;
  int top = 0;
  std::array<int, 16> per_colour{};
};

Census Count() {
  Census c;
  for (int y = kTop; y <= kBottom; ++y) {
    for (int x = kLeft; x <= kRight; ++x) {
      const int colour = static_cast<int>(pc::getpixel(x, y));
      ++c.per_colour[colour & 15];
      if (colour != 0) ++c.lit;
      if (colour > c.top) c.top = colour;
    }
  }
  return c;
}

struct SetCase {
  const char* what;
  int degree;
  Complex c, k, q;
};

TEST(EngineBuildUp, SetsFillTheirFrameAndRiseThroughTheColours) {
  const SetCase cases[] = {
      {"quadratic", 2, Complex(-0.12, 0.75), Complex(), Complex()},
      {"cubic", 3, Complex(0.1, 0.4), Complex(-0.3, 0.2), Complex()},
      {"quartic", 4, Complex(-0.054033, 0.22306034), Complex(-0.00555353, -0.644392), Complex(-0.7, 0.4)},
  };
  for (const auto& s : cases) {
    RecordingHost host;
    BGIdisplay display;
    display.open();
    pc::srand15(11);
    Julia julia;
    julia.Set_degree(s.degree);
    julia.c = s.c;
    julia.k = s.k;
    julia.q = s.q;
    julia.InstallDisplay(&display);
    julia.frameptr->Set(kLeft, kTop, kRight, kBottom);
    julia.Reset(0);

    // Early on the flock lands on fresh pixels; later passes hit them again
    // and again, so the picture spreads and its colours climb to the top.
    Census before;
    const int passes[] = {10, 100, 1000};
    for (const int more : passes) {
      for (int i = 0; i < more; ++i) julia.Update();
      const Census now = Count();
      EXPECT_GT(now.lit, before.lit) << s.what << " after " << more << " more passes";
      EXPECT_GT(now.top, before.top) << s.what << " after " << more << " more passes";
      if (more == passes[0]) {
        EXPECT_LE(now.top, 2) << s.what;
      }
      before = now;
    }
    EXPECT_GT(before.lit, 500) << s.what;
    EXPECT_EQ(before.top, 15) << s.what;
    int shades = 0;
    for (int colour = 1; colour <= 15; ++colour) shades += before.per_colour[colour] > 0;
    EXPECT_GE(shades, 12) << s.what;
    // Nothing outside the frame is drawn.
    for (int y = 0; y < 480; y += 3) {
      EXPECT_EQ(pc::getpixel(kLeft - 1, y), 0u);
      EXPECT_EQ(pc::getpixel(kRight + 1, y), 0u);
    }
  }
}

}  // namespace

}  // namespace quorimax
