// The panel grid with the whole machine behind it: layout, focus, the
// neighbourhood, the parameter commands and what clicks turn into.
#include <gtest/gtest.h>

#include <cmath>

#include "frame.h"
#include "shell_machine.h"

namespace quorimax {

namespace {

using shelltest::Explorer;

// Edges are inclusive: the last column is right and the last row is bottom.
struct Rect {
  int left, top, right, bottom;
};

// Reads the bounds from the panel's own frame, so the tests see where the panel really is rather
// than working it out again from the layout.
Rect rect_of(const Julia& j) {
  const Frame* f = j.frameptr;
  return {f->GetMinx(), f->GetMiny(), f->GetMaxx(), f->GetMaxy()};
}

void expect_rect(const Julia& j, Rect r) {
  const Rect got = rect_of(j);
  EXPECT_EQ(got.left, r.left);
  EXPECT_EQ(got.top, r.top);
  EXPECT_EQ(got.right, r.right);
  EXPECT_EQ(got.bottom, r.bottom);
}

// Distance of an outer panel from the centre in the parameters its map uses.
double spread_distance(const Julia& outer, const Julia& centre, int degree) {
  // Adds squared differences over the parameters in use: c at degree 2, c and k at degree 3, all
  // three at degree 4. The root is then one distance in two, four or six dimensions, not a
  // separate distance for each parameter.
  double sum = 0;
  auto add = [&sum](const Complex& a, const Complex& b) {
    const double dx = a.re - b.re, dy = a.im - b.im;
    sum += dx * dx + dy * dy;
  };
  add(outer.c, centre.c);
  if (degree >= 3) add(outer.k, centre.k);
  if (degree >= 4) add(outer.q, centre.q);
  return std::sqrt(sum);
}

TEST(Grid, LaysOutNinePanelsAndOneFullSizePanelOnTheVgaScreen) {
  Explorer e;
  const int lefts[] = {102, 281, 460};
  const int tops[] = {2, 161, 320};
  // Index i runs along the rows. Panel 5 has column 2 and row 1, so it spans 460..635 by 161..316.
  // Columns start 179 pixels apart and span 175, which leaves the margins the focus boxes are
  // drawn in.
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    expect_rect(e.grid.arr[i], {lefts[i % 3], tops[i / 3], lefts[i % 3] + 175, tops[i / 3] + 155});
  }
  // Two by five asks for ten places where nine panels exist, so the earlier 3 x 3 layout must
  // survive untouched.
  e.grid.Locate(2, 5);  // more places than panels: ignored
  EXPECT_EQ(e.grid.xcount, 3);
  expect_rect(e.grid.arr[8], {460, 320, 635, 475});
  // The single place goes to panel 4, the centre, not to panel 0.
  e.grid.Locate(1, 1);
  EXPECT_EQ(e.grid.oneflag, 1);
  expect_rect(e.grid.arr[4], {102, 2, 634, 473});
  expect_rect(e.grid.arr[0], {102, 2, 277, 157});  // the others stay where they were
}

// The round trip is not exact for the panel shown: 20 points become 60 and come back as 19, while
// panel 0 returns with its 20. The value button must follow each change.
TEST(Grid, SwitchingToOnePanelAndBackTurnsTwentyPointsIntoSixtyAndNineteen) {
  Explorer e;
  Julia& focus = e.grid.arr[4];
  EXPECT_EQ(focus.flockcount, 20);
  e.grid.Set_count(1);
  EXPECT_EQ(e.grid.Get_oneflag(), 1);
  EXPECT_EQ(e.buttons->oneflag, 1);
  EXPECT_EQ(focus.flockcount, 60);
  EXPECT_EQ(e.buttons->ValButtonArray[1]->Get_intval(), 60);
  EXPECT_EQ(focus.hashlength, 15991u);  // full-size table
  EXPECT_EQ(e.grid.arr[0].flock, nullptr);  // hidden panels hold no stores
  // Asking for the count already in force must not triple the points a second time.
  e.grid.Set_count(1);  // already one panel
  EXPECT_EQ(focus.flockcount, 60);
  e.grid.Set_count(9);
  EXPECT_EQ(e.grid.Get_oneflag(), 0);
  EXPECT_EQ(e.buttons->oneflag, 0);
  EXPECT_EQ(focus.flockcount, 19);
  EXPECT_EQ(e.buttons->ValButtonArray[1]->Get_intval(), 19);
  EXPECT_EQ(e.grid.arr[0].flockcount, 20);
  EXPECT_NE(e.grid.arr[0].flock, nullptr);
}

TEST(Grid, FlockcountGrowsByHalfShrinksByTwoThirdsAndIsCapped) {
  Explorer e;
  // 20 grows to 30, and 30 times a factor just under two thirds falls short of 20, so the count
  // settles at 19.
  e.grid.Mult_flockcount(1.5);
  e.grid.Mult_flockcount(0.6666666666666666);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(e.grid.arr[i].flockcount, 19) << i;
  // Ten growths by half would carry 19 past 1000, so the result shows the cap of 100 for panels in
  // the grid. The single panel below has a higher cap of 200, and hidden panels keep their count.
  for (int i = 0; i < 10; ++i) e.grid.Mult_flockcount(1.5);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(e.grid.arr[i].flockcount, 100) << i;
  e.grid.Set_count(1);
  for (int i = 0; i < 10; ++i) e.grid.Mult_flockcount(1.5);
  EXPECT_EQ(e.grid.arr[4].flockcount, 200);
  EXPECT_EQ(e.grid.arr[0].flockcount, 100);
}

TEST(Grid, NeighbourhoodLiesAtStepDistanceInTheParametersTheMapUses) {
  for (int degree : {2, 3, 4}) {
    SCOPED_TRACE(degree);
    Explorer e;
    e.grid.Set_degree(degree);
    // The starting step of 0.1 becomes 0.15, the distance expected below. A changed step proves
    // that Normalize reads the current one.
    e.grid.Mult_step(1.5);
    // Copies taken before Normalize, to show that parameters the map ignores at this degree are
    // left alone, not just left out of the distance.
    Complex unused_k[9], unused_q[9];
    for (int i = 0; i < 9; ++i) {
      unused_k[i] = e.grid.arr[i].k;
      unused_q[i] = e.grid.arr[i].q;
    }
    const Complex centre_c = e.grid.arr[4].c;
    e.grid.Normalize();
    EXPECT_EQ(e.grid.arr[4].c, centre_c);
    for (int i = 0; i < 9; ++i) {
      if (i == 4) continue;
      EXPECT_NEAR(spread_distance(e.grid.arr[i], e.grid.arr[4], degree), 0.15, 1e-12) << i;
      if (degree < 3) {
        EXPECT_EQ(e.grid.arr[i].k, unused_k[i]) << i;
      }
      if (degree < 4) {
        EXPECT_EQ(e.grid.arr[i].q, unused_q[i]) << i;
      }
    }
  }
}

TEST(Grid, FewerThanNinePanelsHaveNoNeighbourhoodToSpread) {
  for (int panels : {5, 8}) {
    SCOPED_TRACE(panels);
    shelltest::Machine m;
    // Both sizes are above four, so arr[4] exists and the centre can be set. Its values are given
    // by hand so that a neighbourhood spread around them would stand out.
    JuliaArray grid(panels);
    grid.arr[4].c = Complex(0.3, -0.2);
    grid.arr[4].k = Complex(0.1, 0.4);
    grid.arr[4].q = Complex(-0.5, 0.25);
    grid.Normalize();
    // An untouched Julia supplies the default parameters, so the test need not repeat their
    // numbers.
    const Julia fresh;
    for (int i = 0; i < panels; ++i) {
      if (i == 4) continue;
      EXPECT_EQ(grid.arr[i].c, fresh.c) << i;
      EXPECT_EQ(grid.arr[i].k, fresh.k) << i;
      EXPECT_EQ(grid.arr[i].q, fresh.q) << i;
    }
  }
}

TEST(Grid, ParameterStepsMoveAllNinePanelsOrTheSinglePanel) {
  // Member pointers let one loop body test three commands. first_button is the value button for
  // the real part; the imaginary part has the next one.
  struct Bump {
    void (JuliaArray::*command)(double, double);
    Complex Julia::*member;
    int first_button;
  };
  const Bump bumps[] = {{&JuliaArray::Bump_c, &Julia::c, 3},
                        {&JuliaArray::Bump_k, &Julia::k, 5},
                        {&JuliaArray::Bump_q, &Julia::q, 7}};
  for (const Bump& b : bumps) {
    Explorer e;
    Complex before[9];
    for (int i = 0; i < 9; ++i) before[i] = e.grid.arr[i].*b.member;
    (e.grid.*b.command)(1, 0);
    // The argument counts steps, not units: 1 adds one step of 0.1 to the real part, and 0 leaves
    // the imaginary part as it was.
    for (int i = 0; i < 9; ++i) {
      EXPECT_DOUBLE_EQ((e.grid.arr[i].*b.member).re, before[i].re + 0.1) << i;
      EXPECT_DOUBLE_EQ((e.grid.arr[i].*b.member).im, before[i].im) << i;
    }
    EXPECT_DOUBLE_EQ(e.buttons->ValButtonArray[b.first_button]->Get_realval(),
                     (e.grid.arr[4].*b.member).re);
    // With one panel shown, only panel 4 may move. Panel 0 took the earlier real step, but its
    // imaginary part must still equal the value saved at the start.
    e.grid.Set_count(1);
    (e.grid.*b.command)(0, -1);
    EXPECT_DOUBLE_EQ((e.grid.arr[4].*b.member).im, before[4].im - 0.1);
    EXPECT_DOUBLE_EQ((e.grid.arr[0].*b.member).im, before[0].im);
    EXPECT_DOUBLE_EQ(e.buttons->ValButtonArray[b.first_button + 1]->Get_realval(),
                     (e.grid.arr[4].*b.member).im);
  }
}

TEST(Grid, DegreeStaysWithinTwoToFourAndAnIgnoredChangeDoesNotRestart) {
  Explorer e;
  // The pixel lies inside panel 0 and serves as a marker: it survives a refused change and is
  // wiped by an accepted one.
  pc::putpixel(200, 80, 9);  // a reset clears the screen
  e.grid.Set_degree(5);
  EXPECT_EQ(e.grid.Get_degree(), 4);
  EXPECT_EQ(pc::getpixel(200, 80), 9u);
  e.grid.Set_degree(2);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(e.grid.arr[i].degree, 2) << i;
  EXPECT_EQ(e.buttons->ValButtonArray[0]->Get_intval(), 2);
  EXPECT_NE(pc::getpixel(200, 80), 9u);
  // The accepted change to degree 2 cleared the marker, so it is planted again before the lower
  // limit is tried.
  pc::putpixel(200, 80, 9);
  e.grid.Set_degree(1);
  EXPECT_EQ(e.grid.Get_degree(), 2);
  EXPECT_EQ(pc::getpixel(200, 80), 9u);
}

TEST(Grid, FocusFollowsThePointerAndTheLowerIndexWinsTheSharedMargin) {
  Explorer e;
  EXPECT_EQ(pc::getpixel(280, 200), 15u);  // panel 4's box, white
  EXPECT_EQ(pc::getpixel(101, 200), 2u);   // panel 3's box, green
  // Panel 0 ends at x = 277 and panel 1 starts at 281, so 279 is two pixels from each.
  e.point_at(279, 80);  // inside both the margin of panel 0 and that of panel 1
  EXPECT_EQ(e.grid.focusindex, 0);
  EXPECT_EQ(pc::getpixel(101, 80), 15u);
  EXPECT_EQ(pc::getpixel(280, 200), 2u);
  // Value buttons 3 and 8, the first and last of the c, k, q group, must now show the new focus
  // panel's parameters.
  EXPECT_DOUBLE_EQ(e.buttons->ValButtonArray[3]->Get_realval(), e.grid.arr[0].c.re);
  EXPECT_DOUBLE_EQ(e.buttons->ValButtonArray[8]->Get_realval(), e.grid.arr[0].q.im);
  EXPECT_EQ(e.cur->CursorVisible(), 0);  // over the panels the box marks the place
  e.point_at(50, 300);  // over the buttons: the pointer shows, the focus stays
  EXPECT_EQ(e.cur->CursorVisible(), 1);
  EXPECT_EQ(e.grid.focusindex, 0);
}

TEST(Grid, ClicksBecomeCommandCodes) {
  // buttons is a bit mask: 1 is left, 2 is right and 3 is both together.
  struct ClickCase {
    int x, y;
    unsigned buttons;
    int code;
  };
  const ClickCase cases[] = {
      {370, 240, 1, PANEL_CLICK},  // any panel
      {100, 470, 1, PANEL_CLICK},  // the left margin of the panel area
      {70, 96, 1, 0},              // Quit
      {50, 20, 1, 5},              // the layout toggle
      {50, 20, 2, -1},             // plain buttons ignore the right button
      {50, 220, 2, 19},            // c.re stepped down
      {50, 220, 3, 19},            // both buttons count as the right one
      {50, 145, 1, -1},            // between two value buttons
  };
  for (const ClickCase& c : cases) {
    // A new machine for each case keeps the pointer position, focus and button state of one click
    // from affecting the next.
    Explorer e;
    EXPECT_EQ(e.click(c.x, c.y, c.buttons), c.code) << c.x << "," << c.y << " buttons " << c.buttons;
  }
}

// The parking place (50, 65) is in the gap between Load, which ends at x = 45, and Save, which
// starts at 56, so no button lies under the pointer there. The right click itself gives no code.
TEST(Grid, RightClickOverThePanelsParksThePointerInTheButtonStrip) {
  for (int panels : {9, 1}) {
    Explorer e;
    e.grid.Set_count(panels);
    EXPECT_EQ(e.click(400, 300, 2), -1);
    EXPECT_EQ(e.cur->Getx(), 50);
    EXPECT_EQ(e.cur->Gety(), 65);
  }
}

// The same point gives PANEL_CLICK in the nine-panel grid; with a single panel there is no other
// panel to pick.
TEST(Grid, LeftClickOnTheSinglePanelGivesNoCode) {
  Explorer e;
  e.grid.Set_count(1);
  EXPECT_EQ(e.click(370, 240, 1), -1);
}

TEST(Grid, UsingTheFocusMakesItTheCentreOfAFreshNeighbourhood) {
  Explorer e;
  // Zooming first makes the later check of 1.0 mean something: Use_focus has to undo the zoom on
  // all nine frames.
  e.grid.Zoom(0.5);
  e.point_at(550, 400);  // panel 8
  ASSERT_EQ(e.grid.focusindex, 8);
  // Copied before the call, because panel 8 becomes a neighbour of the new centre and its own
  // parameters are overwritten.
  const Complex c = e.grid.arr[8].c, k = e.grid.arr[8].k, q = e.grid.arr[8].q;
  e.grid.Use_focus();
  EXPECT_EQ(e.grid.focusindex, 4);
  EXPECT_EQ(e.grid.arr[4].c, c);
  EXPECT_EQ(e.grid.arr[4].k, k);
  EXPECT_EQ(e.grid.arr[4].q, q);
  for (int i = 0; i < 9; ++i) {
    EXPECT_DOUBLE_EQ(e.grid.arr[i].frameptr->zoomfactor, 1.0) << i;
    if (i != 4) {
      EXPECT_NEAR(spread_distance(e.grid.arr[i], e.grid.arr[4], 4), 0.1, 1e-12) << i;
    }
  }
  // The pointer moves to the middle of panel 4 along with the focus. Since the focus follows the
  // pointer, the two have to agree.
  EXPECT_EQ(e.cur->Getx(), e.grid.arr[4].frameptr->GetMidx());
  EXPECT_EQ(e.cur->Gety(), e.grid.arr[4].frameptr->GetMidy());
  EXPECT_EQ(e.cur->CursorVisible(), 0);
  EXPECT_EQ(pc::getpixel(280, 200), 15u);
}

// Pan distances scale with the zoom, so the order matters: 0.25 after a zoom of 0.5 shifts the
// centre by 0.125.
TEST(Grid, ZoomAndPanActOnEveryPanelOrOnTheSingleOne) {
  Explorer e;
  e.grid.Zoom(0.5);
  e.grid.Pan(0.25, -0.25);
  for (int i = 0; i < 9; ++i) {
    EXPECT_DOUBLE_EQ(e.grid.arr[i].frameptr->zoomfactor, 0.5) << i;
    EXPECT_DOUBLE_EQ(e.grid.arr[i].frameptr->cx, 0.125) << i;
    EXPECT_DOUBLE_EQ(e.grid.arr[i].frameptr->cy, -0.125) << i;
  }
  e.grid.Set_count(1);  // placing the frame undoes zoom and pan
  EXPECT_DOUBLE_EQ(e.grid.arr[4].frameptr->zoomfactor, 1.0);
  e.grid.Zoom(1.1111111111111112);
  EXPECT_DOUBLE_EQ(e.grid.arr[4].frameptr->zoomfactor, 1.1111111111111112);
  // Set_count(1) placed only panel 4's frame again, so a hidden panel still carries the grid's
  // zoom.
  EXPECT_DOUBLE_EQ(e.grid.arr[0].frameptr->zoomfactor, 0.5);
}

TEST(Grid, BumpFocusWalksThePanelsInTheGridOnly) {
  Explorer e;
  // Starts from panel 8, the last, so one bump must wrap round to 0. The pixels at x = 101 and 459
  // are on the boxes just left of panels 0 and 8.
  e.point_at(550, 400);
  e.grid.Bump_focus();
  EXPECT_EQ(e.grid.focusindex, 0);
  EXPECT_EQ(pc::getpixel(101, 80), 15u);
  EXPECT_EQ(pc::getpixel(459, 400), 2u);
  // With a single panel shown, the bump must not advance the index to 1.
  e.grid.Set_count(1);
  e.grid.Bump_focus();
  EXPECT_EQ(e.grid.focusindex, 0);
}

TEST(Grid, PassesDrawEveryVisiblePanel) {
  Explorer e;
  // Points build up over the passes, so the count is taken after 30 of them. More than 100 lit
  // pixels, out of 176 x 156, shows that a panel is being drawn without fixing its picture.
  for (int pass = 0; pass < 30; ++pass) e.grid.Update();
  for (int i = 0; i < 9; ++i) {
    const Rect r = rect_of(e.grid.arr[i]);
    int lit = 0;
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x) lit += pc::getpixel(x, y) != 0;
    EXPECT_GT(lit, 100) << "panel " << i;
  }
}

}  // namespace

namespace {

// Step Size doubles or halves without end at the user's clicks; the step
// must stay a finite, non-zero number either way, and a parameter step or
// spread of that size must leave every parameter finite.
TEST(StepSize, StaysFiniteAndAboveZeroAndSoDoTheParameters) {
  Explorer e;
  // Unchecked, 3000 halvings of 0.1 would underflow to zero, since a double reaches only to about
  // 2 to the power -1074. isnormal also rejects subnormal values, where precision is lost.
  for (int i = 0; i < 3000; ++i) e.grid.Mult_step(0.5);
  EXPECT_TRUE(std::isnormal(e.grid.step)) << e.grid.step;
  // The first doublings climb back from the tiny step, and the rest would overflow to infinity if
  // nothing held the step. Asking for more than 1e300 shows that it really grew rather than
  // sticking at the small end.
  for (int i = 0; i < 6000; ++i) e.grid.Mult_step(2.0);
  EXPECT_TRUE(std::isfinite(e.grid.step));
  EXPECT_GT(e.grid.step, 1e300);
  // Each round moves c by a huge step and then spreads the neighbours around the moved centre, so
  // sums near the top of the double range pile up. Either operation could produce infinity, and
  // later differences of infinities would give NaN; isfinite catches both.
  for (int i = 0; i < 3000; ++i) {
    e.grid.Bump_c(1, 0);
    e.grid.Normalize();
  }
  for (int i = 0; i < 9; ++i) {
    EXPECT_TRUE(std::isfinite(e.grid.arr[i].c.re)) << i;
    EXPECT_TRUE(std::isfinite(e.grid.arr[i].c.im)) << i;
  }
}

}  // namespace

}  // namespace quorimax
