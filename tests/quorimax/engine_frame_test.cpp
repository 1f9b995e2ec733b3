// View frames: the world-to-pixel mappings with their guards, zoom and pan.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine_memory_display.h"
#include "frame.h"

namespace quorimax {

namespace {

// Checks how a frame maps world points to pixels, keeps its zoom, pan and range, and draws through
// its display. The tests start from the rectangle (110, 10) to (310, 210), with centre (210, 110)
// and 50 pixels per world unit, and y grows upward in the world but downward on screen. Expected
// pixels follow from those numbers and the current zoom and pan.
class EngineFrame : public ::testing::Test {
 protected:
  // Declared before the frame, which holds its address, so it is built first and destroyed last.
  MemoryDisplay display;
  Frame frame{&display};
  void SetUp() override { frame.Set(110, 10, 310, 210); }
};

TEST_F(EngineFrame, GeometryOfASetRectangle) {
  EXPECT_EQ(frame.GetMidx(), 210);
  EXPECT_EQ(frame.GetMidy(), 110);
  EXPECT_EQ(frame.halfx, 100);
  EXPECT_EQ(frame.halfy, 100);
  EXPECT_EQ(frame.scale, 50.0);

  // An odd span is halved downward: 5 / 2 gives 2 for both the middle and the half size.
  frame.Set(0, 0, 5, 5);
  EXPECT_EQ(frame.GetMidx(), 2);
  EXPECT_EQ(frame.GetMidy(), 2);
  EXPECT_EQ(frame.halfx, 2);
  EXPECT_EQ(frame.halfy, 2);

  // A new frame covers the display's drawing area.
  Frame whole(&display);
  EXPECT_EQ(whole.GetMinx(), 100);
  EXPECT_EQ(whole.GetMiny(), 1);
  EXPECT_EQ(whole.GetMaxx(), 638);
  EXPECT_EQ(whole.GetMaxy(), 478);
  EXPECT_EQ(whole.GetMidx(), 369);
  EXPECT_EQ(whole.GetMidy(), 239);
}

struct MapCase {
  double zoom;  // applied with mult_zoomscale before mapping
  double rx, ry;
  int px, py;
  int inside;  // -1: RealToBasePixel instead
  const char* what;
};

// At zoom 1 the point (1, 1) maps to 210 + 50 = 260 and 110 - 50 = 60; at zoom 0.5 the scale is
// 100 and it lands on (310, 10). Points beyond the guard and NaN store 0 for both coordinates.
TEST_F(EngineFrame, MapsWorldPointsToPixels) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const MapCase cases[] = {
      {1, 1, 1, 260, 60, 1, "inside"},
      {1, 0, 0, 210, 110, 1, "centre"},
      {1, 3, 0, 360, 110, 0, "outside, still stored"},
      {1, 1000000, 0, 0, 0, 0, "beyond the guard"},
      {1, 0, -1000000, 0, 0, 0, "beyond the guard in y"},
      {1, nan, 0, 0, 0, 0, "not a number"},
      {1, (-0.7 - 210) / 50.0, 0, 0, 110, 0, "truncated toward zero, not down"},
      {0.5, 1, 1, 310, 10, 1, "zoomed onto the inclusive corner"},
      {0.5, 1, 1, 260, 60, -1, "base pixel ignores the zoom"},
      {1, 1000000, 0, 0, 0, -1, "base pixel beyond the guard"},
      {1, 0, nan, 0, 0, -1, "base pixel of not a number"},
  };
  for (const auto& c : cases) {
    // Set puts the zoom back to 1, so a row's factor does not build on the one before.
    frame.Set(110, 10, 310, 210);
    frame.mult_zoomscale(c.zoom);
    // No row expects 99, so a mapping that leaves its outputs unwritten fails.
    std::int16_t px = 99, py = 99;
    if (c.inside < 0) {
      frame.RealToBasePixel(c.rx, c.ry, px, py);
    } else {
      EXPECT_EQ(frame.RealToPixel(c.rx, c.ry, px, py), c.inside) << c.what;
    }
    EXPECT_EQ(px, c.px) << c.what;
    EXPECT_EQ(py, c.py) << c.what;
  }
}

TEST_F(EngineFrame, ZoomAndPanKeepTheirInvariants) {
  frame.mult_zoomscale(0.5);
  EXPECT_EQ(frame.scale, 100.0);
  // A distance of 1 at zoom 0.5 moves the centre by 1 * 0.5 world units.
  frame.pan(1, 0);  // pan distances are in zoom-1 units
  EXPECT_EQ(frame.cx, 0.5);
  EXPECT_EQ(frame.cy, 0.0);

  frame.setrange(4.0);
  // Scale is the half width over range times zoom: 100 / (4 * 0.5) = 50.
  EXPECT_EQ(frame.scale, 100.0 / (4.0 * 0.5));
  // The pan position moves the base pixel too.
  std::int16_t px, py;
  // The world point 0.5 is now the centre, so it maps to the middle column 210; without the pan it
  // would be 235.
  frame.RealToBasePixel(0.5, 0, px, py);
  EXPECT_EQ(px, 210);
  EXPECT_EQ(py, 110);

  // Set starts the view over.
  frame.Set(110, 10, 310, 210);
  EXPECT_EQ(frame.cx, 0.0);
  EXPECT_EQ(frame.zoomfactor, 1.0);
  EXPECT_EQ(frame.range, 2.0);
  EXPECT_EQ(frame.scale, 50.0);
}

TEST_F(EngineFrame, DrawsThroughItsDisplay) {
  frame.framebox(15);
  // The box lies one pixel outside the frame on all four sides, so it covers no pixel of the
  // picture.
  EXPECT_EQ(display.last_box.left, 109);
  EXPECT_EQ(display.last_box.top, 9);
  EXPECT_EQ(display.last_box.right, 311);
  EXPECT_EQ(display.last_box.bottom, 211);
  EXPECT_EQ(display.last_box.color, 15);

  frame.pixel(200, 100, 0x10E);  // the low 8 bits reach the screen
  EXPECT_EQ(display.at(200, 100), 0x0E);
  EXPECT_EQ(frame.readpixel(200, 100), 0x0E);
  EXPECT_EQ(frame.readmaxcolor(), 15);
}

}  // namespace

}  // namespace quorimax
