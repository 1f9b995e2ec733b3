// The pointer: mouse positions per display, the click gap, moves and the
// program-drawn crosshair when there is no mouse.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shell_machine.h"

namespace quorimax {

namespace {

using shelltest::Machine;

// A display of any name and bounds, for the position rules that depend on
// the name; it draws nothing.
class NamedDisplay : public Display {
 public:
  NamedDisplay(const char* driver_name, int max_x, int max_y) {
    std::strcpy(name, driver_name);
    minx = 0;
    miny = 0;
    maxx = static_cast<std::int16_t>(max_x);
    maxy = static_cast<std::int16_t>(max_y);
  }
};

std::vector<unsigned> screen_pixels() {
  std::vector<unsigned> pixels;
  for (int y = 0; y <= pc::getmaxy(); ++y)
    for (int x = 0; x <= pc::getmaxx(); ++x) pixels.push_back(pc::getpixel(x, y));
  return pixels;
}

TEST(Pointer, WithoutAMouseAYellowCrosshairStandsAtTheScreenCentre) {
  Machine m("", false);
  BGIdisplay disp;
  disp.open();
  pc::setfillstyle(pc::SOLID_FILL, 2);
  pc::bar(315, 235, 323, 243);  // something under the crosshair's middle
  pc::push_key('x', 0x2D);
  Cursor cur(disp);
  EXPECT_EQ(cur.mouseflag, 0);
  EXPECT_EQ(cur.key_cursorflag, 1);
  EXPECT_EQ(cur.Getx(), 319);
  EXPECT_EQ(cur.Gety(), 239);
  EXPECT_FALSE(pc::kbhit());  // the notice took its key
  const std::vector<unsigned> shown = screen_pixels();
  EXPECT_EQ(pc::getpixel(309, 239), 14u);  // yellow on the black screen
  EXPECT_EQ(pc::getpixel(319, 249), 14u);
  cur.Hidecursor();
  const std::vector<unsigned> hidden = screen_pixels();
  // Drawn again in XOR, the crosshair is gone and what was under it is back.
  EXPECT_EQ(pc::getpixel(309, 239), 0u);
  EXPECT_EQ(pc::getpixel(319, 239), 2u);
  int minx = 9999, maxx = -1, miny = 9999, maxy = -1;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (shown[y * 640 + x] == hidden[y * 640 + x]) continue;
      minx = std::min(minx, x), maxx = std::max(maxx, x);
      miny = std::min(miny, y), maxy = std::max(maxy, y);
    }
  }
  EXPECT_EQ(minx, 309);
  EXPECT_EQ(maxx, 329);
  EXPECT_EQ(miny, 229);
  EXPECT_EQ(maxy, 249);
  cur.Hidecursor();  // hiding twice must not draw it back
  EXPECT_EQ(screen_pixels(), hidden);
  cur.Showcursor();
  cur.Showcursor();
  EXPECT_EQ(screen_pixels(), shown);
}

TEST(Pointer, KeyboardModeMovesByFiveAndStopsAtTheDrawingArea) {
  Machine m("", false);
  BGIdisplay disp;
  disp.open();
  pc::push_key(' ', 0x39);
  Cursor cur(disp);
  const std::uint64_t before = pc::screen_generation();
  cur.Displace(0, 0);
  EXPECT_EQ(pc::screen_generation(), before);  // nothing to do, nothing redrawn
  EXPECT_EQ(cur.Update(0), CURSOR_NOTHING);
  EXPECT_EQ(cur.Update(256 + 77), CURSOR_MOVED);
  EXPECT_EQ(cur.Getx(), 324);
  EXPECT_EQ(cur.Update(256 + 72), CURSOR_MOVED);
  EXPECT_EQ(cur.Gety(), 234);
  cur.Displace(-500, 0);
  EXPECT_EQ(cur.Getx(), 100);
  EXPECT_EQ(cur.Update(256 + 75), CURSOR_MOVED);  // held at minx, still a move
  EXPECT_EQ(cur.Getx(), 100);
  EXPECT_EQ(cur.MouseMoved(), 0);
}

TEST(Pointer, MovetoReachesIntoTheButtonStripButNoFurther) {
  Machine m;
  BGIdisplay disp;
  disp.open();
  Cursor cur(disp);
  struct Case {
    int x, y, want_x, want_y;
  };
  const Case cases[] = {{50, 65, 50, 65}, {-5, 65, 0, 65}, {2000, 65, 638, 65}, {300, -9, 300, 1},
                        {300, 900, 300, 478}};
  for (const Case& c : cases) {
    cur.Moveto(c.x, c.y);
    EXPECT_EQ(cur.Getx(), c.want_x) << c.x;
    EXPECT_EQ(cur.Gety(), c.want_y) << c.y;
    EXPECT_EQ(pc::mouse().x, c.want_x);  // the driver's pointer went there too
    EXPECT_EQ(pc::mouse().y, c.want_y);
  }
  EXPECT_EQ(cur.CursorVisible(), 1);
}

TEST(Pointer, AHeldButtonClicksOnceEveryFourTenthsOfASecond) {
  Machine m;
  BGIdisplay disp;
  disp.open();
  Cursor cur(disp);
  pc::set_mouse_position(200, 200);
  pc::set_mouse_buttons(1);
  EXPECT_EQ(cur.Update(0), CURSOR_NOTHING);  // not before 0.4 s after start
  Machine::advance_ms(400 - static_cast<int>(pc::millis()));
  EXPECT_EQ(cur.Update(0), CURSOR_LEFT_CLICK);
  for (int ms = 1; ms < 400; ++ms) {
    Machine::advance_ms(1);
    ASSERT_EQ(cur.Update(0), CURSOR_NOTHING) << ms;
  }
  Machine::advance_ms(1);
  EXPECT_EQ(cur.Update(0), CURSOR_LEFT_CLICK);
  pc::set_mouse_buttons(3);
  Machine::advance_ms(400);
  EXPECT_EQ(cur.Update(0), CURSOR_RIGHT_CLICK);
  pc::set_mouse_buttons(2);
  Machine::advance_ms(400);
  EXPECT_EQ(cur.Update(0), CURSOR_RIGHT_CLICK);
}

TEST(Pointer, ShowingAfterRepeatedHidesBringsTheMousePointerBack) {
  Machine m;
  BGIdisplay disp;
  disp.open();
  Cursor cur(disp);
  EXPECT_TRUE(pc::mouse().pointer_visible);
  cur.Hidecursor();
  cur.Hidecursor();  // a key's text screen while the pointer is over the panels
  EXPECT_FALSE(pc::mouse().pointer_visible);
  cur.Showcursor();
  EXPECT_TRUE(pc::mouse().pointer_visible);
  EXPECT_EQ(cur.CursorVisible(), 1);
  cur.Showcursor();
  cur.Hidecursor();
  EXPECT_FALSE(pc::mouse().pointer_visible);
  EXPECT_EQ(cur.CursorVisible(), 0);
}

TEST(Pointer, ReportsAMoveOnce) {
  Machine m;
  BGIdisplay disp;
  disp.open();
  Cursor cur(disp);
  pc::set_mouse_position(150, 90);
  EXPECT_EQ(cur.MouseMoved(), 1);
  EXPECT_EQ(cur.MouseMoved(), 0);
  pc::set_mouse_position(151, 90);
  EXPECT_EQ(cur.Update(0), CURSOR_MOVED);
  EXPECT_EQ(cur.Update(0), CURSOR_NOTHING);
  EXPECT_EQ(cur.Getx(), 151);
}

TEST(Pointer, MousePositionsAreTurnedIntoPixelsByTheDisplaysName) {
  struct Case {
    const char* name;
    int want_x, want_y;
  };
  // The machine stays in text mode, where the driver reports a 640 x 200
  // grid; the mouse stands at (320, 100) of it.
  const Case cases[] = {{"BGI", 320, 100}, {"V13", 160, 100}, {"Text", 39, 12}, {"MEM", 7, 5}};
  for (const Case& c : cases) {
    Machine m;
    NamedDisplay disp(c.name, 79, 24);
    Cursor cur(disp);
    cur.cursorx = 7;
    cur.cursory = 5;
    pc::set_mouse_position(320, 100);
    cur.MouseMoved();
    EXPECT_EQ(cur.Getx(), c.want_x) << c.name;
    EXPECT_EQ(cur.Gety(), c.want_y) << c.name;
  }
}

}  // namespace

}  // namespace quorimax
