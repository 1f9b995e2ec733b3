// Modes, drawing exactness and clipping of the BGI-style graphics.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "machine_fixture.h"
#include "pc/font.h"

namespace {

using Graphics = MachineTest;

// One row: the adapter fitted, the driver and mode asked for, then what must result. maxx, maxy
// and maxcolor are the highest valid values, so sizes and colour counts are one more.
struct ModeCase {
  pc::Adapter adapter;
  int driver, mode;
  int maxx, maxy, maxcolor, bios_mode;
};

TEST_F(Graphics, EveryModeHasItsGeometryAndColours) {
  // DETECT picks the adapter's best mode whatever mode is passed: on a CGA it gives 640 x 200 in
  // two colours, while asking for CGAC0 gives 320 x 200 in four.
  const ModeCase cases[] = {
      {pc::Adapter::VGA, pc::DETECT, 0, 639, 479, 15, 0x12}, {pc::Adapter::VGA, pc::VGA, pc::VGAHI, 639, 479, 15, 0x12},
      {pc::Adapter::VGA, pc::EGA, pc::EGAHI, 639, 349, 15, 0x10}, {pc::Adapter::EGA, pc::DETECT, 0, 639, 349, 15, 0x10},
      {pc::Adapter::CGA, pc::CGA, pc::CGAC0, 319, 199, 3, 0x04}, {pc::Adapter::CGA, pc::CGA, pc::CGAC3, 319, 199, 3, 0x04},
      {pc::Adapter::CGA, pc::DETECT, 0, 639, 199, 1, 0x06},     {pc::Adapter::VGA, pc::CGA, pc::CGAHI, 639, 199, 1, 0x06},
  };
  for (const ModeCase& c : cases) {
    start(idle_script, c.adapter);
    ASSERT_EQ(enter_graphics(c.driver, c.mode), pc::grOk) << c.driver << "/" << c.mode;
    EXPECT_EQ(pc::getmaxx(), c.maxx);
    EXPECT_EQ(pc::getmaxy(), c.maxy);
    EXPECT_EQ(pc::getmaxcolor(), c.maxcolor);
    const pc::ScreenView view = pc::screen();
    // The four and two colour CGA modes are of this kind as well; colour_count is what tells them
    // apart.
    EXPECT_EQ(view.kind, pc::ScreenKind::Graphics16);
    EXPECT_EQ(view.width, c.maxx + 1);
    EXPECT_EQ(view.height, c.maxy + 1);
    EXPECT_EQ(view.colour_count, c.maxcolor + 1);
    EXPECT_EQ(view.bios_mode, c.bios_mode);
  }
}

TEST_F(Graphics, DetectionReportsTheAdapter) {
  const struct {
    pc::Adapter adapter;
    int driver, mode;
  } cases[] = {{pc::Adapter::VGA, pc::VGA, pc::VGAHI},
               {pc::Adapter::EGA, pc::EGA, pc::EGAHI},
               {pc::Adapter::CGA, pc::CGA, pc::CGAHI},
               {pc::Adapter::None, pc::grNotDetected, 0}};
  for (const auto& c : cases) {
    start(idle_script, c.adapter);
    // No row expects -99, so an output that detectgraph() left unwritten fails.
    int driver = -99, mode = -99;
    pc::detectgraph(&driver, &mode);
    EXPECT_EQ(driver, c.driver);
    EXPECT_EQ(mode, c.mode);
  }
}

TEST_F(Graphics, RegisteringADriverGivesItsNumber) {
  // One driver serves both EGA and VGA, and it answers with the EGA's number.
  EXPECT_EQ(pc::registerbgidriver(pc::EGAVGA_driver), pc::EGA);
  EXPECT_EQ(pc::registerbgidriver(pc::CGA_driver), pc::CGA);
}

TEST_F(Graphics, RefusesWhatTheAdapterCannotDo) {
  start(idle_script, pc::Adapter::EGA);
  EXPECT_EQ(enter_graphics(pc::VGA, pc::VGAHI), pc::grNotDetected);
  // A refused mode leaves the text screen in place.
  EXPECT_EQ(pc::screen().kind, pc::ScreenKind::Text);
  start(idle_script, pc::Adapter::None);
  EXPECT_EQ(enter_graphics(), pc::grNotDetected);
  start(idle_script, pc::Adapter::VGA);
  // Here the adapter is present and only the mode number is wrong, which gives a different error
  // from a missing adapter.
  EXPECT_EQ(enter_graphics(pc::VGA, 7), pc::grInvalidMode);
  EXPECT_EQ(pc::graphresult(), pc::grOk) << "graphresult resets after reading";
}

TEST_F(Graphics, LinesIncludeBothEndsAndOnePixelPerStep) {
  ASSERT_EQ(enter_graphics(), pc::grOk);
  const struct {
    int x1, y1, x2, y2;
  } lines[] = {{10, 10, 100, 10}, {100, 20, 10, 20}, {50, 30, 50, 130}, {10, 200, 110, 250},
               {300, 300, 280, 400}, {400, 100, 300, 0}, {5, 5, 5, 5}, {600, 400, 630, 470}};
  for (const auto& l : lines) {
    // Cleared for each line, so the count below covers this line alone.
    pc::cleardevice();
    pc::setcolor(9);
    pc::line(l.x1, l.y1, l.x2, l.y2);
    EXPECT_EQ(pc::getpixel(l.x1, l.y1), 9u);
    EXPECT_EQ(pc::getpixel(l.x2, l.y2), 9u);
    // The longer of the two distances sets the number of steps: 10,200 to 110,250 has max(100, 50)
    // = 100 steps and so 101 pixels. The single point has none and lights one.
    const int steps = std::max(std::abs(l.x2 - l.x1), std::abs(l.y2 - l.y1));
    EXPECT_EQ(count_colour(9), steps + 1) << l.x1 << "," << l.y1 << " to " << l.x2 << "," << l.y2;
  }
}

// A line is the same pixels wherever it lies: moved partly off the screen,
// what is left on it is what was drawn, moved. (A line with both ends on
// the screen is drawn without clipping each pixel, one with an end off it
// with.) In every direction, steep and shallow, both ways, in both write
// modes.
TEST_F(Graphics, ALinePartlyOffTheScreenIsTheSamePixelsMoved) {
  ASSERT_EQ(enter_graphics(), pc::grOk);
  const struct {
    int dx, dy;
  } directions[] = {{90, 0},    {-90, 0}, {0, 70},   {0, -70},  {90, 70},   {-90, 70}, {90, -70},
                    {-90, -70}, {70, 90}, {-70, 90}, {70, -90}, {-70, -90}, {60, 60},  {-60, 60},
                    {90, 1},    {1, 90},  {-90, -1}, {37, 91},  {91, -37},  {0, 0}};
  // Lines start at 200,200 and reach at most 91 away. A move of -230 puts the start at -30, one of
  // 400 puts x at 600, and one of 250 puts y at 450, so lines cross an edge, lie wholly off the
  // screen or stay wholly on it.
  const struct { int x, y; } moves[] = {{-230, 0}, {0, -230}, {-230, -230}, {400, 0}, {0, 250}, {400, 250}};
  // Draws one line on a cleared screen and lists its lit pixels row by row. On black, XOR leaves
  // the colour itself, but a pixel painted twice would go dark again and be missing.
  auto drawn = [](int x1, int y1, int x2, int y2) {
    pc::cleardevice();
    pc::line(x1, y1, x2, y2);
    std::vector<std::pair<int, int>> pixels;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (pc::getpixel(x, y) != 0) pixels.emplace_back(x, y);
    return pixels;
  };
  for (const int write_mode : {pc::COPY_PUT, pc::XOR_PUT}) {
    pc::setwritemode(write_mode);
    pc::setcolor(11);
    for (const auto& d : directions) {
      // The reference: between 109 and 291 both ways, it never meets an edge.
      const auto whole = drawn(200, 200, 200 + d.dx, 200 + d.dy);
      for (const auto& m : moves) {
        std::vector<std::pair<int, int>> expected;
        for (const auto& [x, y] : whole)
          if (x + m.x >= 0 && x + m.x < 640 && y + m.y >= 0 && y + m.y < 480) expected.emplace_back(x + m.x, y + m.y);
        // Pairs compare x first, while drawn() lists by y and then x; swapping the two gives both
        // lists the same order.
        std::sort(expected.begin(), expected.end(),
                  [](auto a, auto b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
        EXPECT_EQ(drawn(200 + m.x, 200 + m.y, 200 + d.dx + m.x, 200 + d.dy + m.y), expected)
            << "by " << d.dx << "," << d.dy << " moved " << m.x << "," << m.y << " in write mode " << write_mode;
      }
    }
  }
}

TEST_F(Graphics, ThickLinesAreThreePixelsAcross) {
  ASSERT_EQ(enter_graphics(), pc::grOk);
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::THICK_WIDTH);
  pc::setcolor(2);
  pc::line(100, 100, 200, 100);
  for (int y : {99, 100, 101}) EXPECT_EQ(pc::getpixel(150, y), 2u);
  EXPECT_EQ(pc::getpixel(150, 98), 0u);
  EXPECT_EQ(pc::getpixel(150, 102), 0u);
  // 101 columns of three pixels: the thickness adds nothing beyond the two ends.
  EXPECT_EQ(count_colour(2), 3 * 101);
  pc::cleardevice();
  pc::line(300, 50, 310, 250);  // steep: widened sideways
  for (int x : {299, 300, 301}) EXPECT_EQ(pc::getpixel(x, 50), 2u);
  // The line falls 200 rows and moves only 10 columns, so each of its 201 rows gets three pixels
  // side by side.
  EXPECT_EQ(count_colour(2), 3 * 201);
}

TEST_F(Graphics, XorDrawingTwiceRestoresTheScreen) {
  ASSERT_EQ(enter_graphics(), pc::grOk);
  // A fixed seed, so that a failure can be repeated with the same picture.
  std::srand(7);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) pc::putpixel(x, y, std::rand() % 16);
  // Kept row by row; the comparison at the end must walk the screen in the same order, since it
  // only counts the index up.
  std::vector<unsigned> before;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) before.push_back(pc::getpixel(x, y));
  pc::setwritemode(pc::XOR_PUT);
  pc::setcolor(13);
  // Ends by setting the normal width again. Otherwise the second pass would draw its first shapes
  // thick and they would not cancel those of the first.
  auto draw = [] {
    pc::line(0, 0, 639, 479);
    pc::line(620, 5, 3, 300);
    pc::rectangle(50, 60, 250, 200);
    pc::rectangle(400, 400, 400, 450);  // one column wide
    pc::setlinestyle(pc::SOLID_LINE, 0, pc::THICK_WIDTH);
    pc::line(10, 470, 600, 20);
    pc::line(320, 10, 330, 470);
    pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
  };
  draw();
  // Without this, a draw() that painted nothing would pass as a perfect restoration.
  EXPECT_NE(pc::getpixel(0, 0), before[0]);
  draw();
  std::size_t i = 0, differing = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) differing += pc::getpixel(x, y) != before[i++];
  EXPECT_EQ(differing, 0u);
}

TEST_F(Graphics, DrawingOffTheScreenIsClipped) {
  ASSERT_EQ(enter_graphics(), pc::grOk);
  pc::setcolor(5);
  // With rows of 640 laid end to end, unchecked positions would be index -1 here and 307200 for
  // the next two, just outside the 640 x 480 pixels.
  pc::putpixel(-1, 0, 5);
  pc::putpixel(640, 479, 5);
  pc::putpixel(0, 480, 5);
  pc::putpixel(100000, -100000, 5);
  EXPECT_EQ(count_colour(5), 0);
  EXPECT_EQ(pc::getpixel(-1, -1), 0u);
  EXPECT_EQ(pc::getpixel(640, 0), 0u);
  pc::line(-100, 240, 700, 240);  // crosses the whole screen
  EXPECT_EQ(count_colour(5), 640);
  pc::cleardevice();
  pc::setfillstyle(pc::SOLID_FILL, 5);
  pc::bar(-50, -50, 9, 9);
  // Only 0 to 9 is visible each way, 10 x 10 pixels.
  EXPECT_EQ(count_colour(5), 100);
  // Under the sanitizers these also show that nothing is written out of bounds.
  const int huge[] = {-5000, -5000, 5000, -5000, 0, 5000};
  // The outline and the fill share colour 5. At the lowest row, 479, the triangle still runs from
  // about -2260 to 2260, well past both sides.
  pc::fillpoly(3, huge);
  EXPECT_EQ(count_colour(5), 640 * 480) << "the triangle holds the whole screen";
  pc::cleardevice();
  // An 8 x 8 character here would reach 643,483.
  pc::outtextxy(636, 476, "Wide text off the corner");
  EXPECT_EQ(count_colour(5), 0) << "a character that does not fit whole is not drawn";
  // The first character ends at 635,477. The second would start at column 636 and run past 639, so
  // the loop below looks at columns 636 to 639.
  pc::outtextxy(628, 470, "Wide text off the corner");
  EXPECT_GT(count_colour(5), 0) << "the first character fits";
  int beyond = 0;  // where the second would be
  for (int y = 0; y < 480; ++y)
    for (int x = 636; x < 640; ++x) beyond += pc::getpixel(x, y) == 5u;
  EXPECT_EQ(beyond, 0) << "the second does not";
}

TEST_F(Graphics, HugeCoordinatesDrawTheVisiblePartQuickly) {
  ASSERT_EQ(enter_graphics(), pc::grOk);
  // Fits an int, but the distance from -far to far is 4000000000, which does not. Walking such a
  // line pixel by pixel from its start would also take billions of steps.
  constexpr int far = 2000000000;
  const struct {
    int x1, y1, x2, y2, thickness;
    int pixels;  // what shows of it
    int x, y;    // one of them
  } lines[] = {
      {-far, 240, far, 240, pc::NORM_WIDTH, 640, 320, 240},
      {-far, -far, far, far, pc::NORM_WIDTH, 480, 479, 479},  // the diagonal through the corner
      {far, far, -far, -far, pc::NORM_WIDTH, 480, 0, 0},
      {300, -far, 300, far, pc::THICK_WIDTH, 3 * 480, 301, 0},
      {-far, -far, far, -far, pc::NORM_WIDTH, 0, 0, 0},       // wholly above the screen
      {-2147483647 - 1, 10, 2147483647, 10, pc::NORM_WIDTH, 640, 639, 10},
  };
  for (const auto& l : lines) {
    pc::cleardevice();
    pc::setcolor(6);
    pc::setlinestyle(pc::SOLID_LINE, 0, l.thickness);
    pc::line(l.x1, l.y1, l.x2, l.y2);
    // The diagonal shows 480 pixels, not 640, because it leaves at the bottom edge at 479,479. The
    // thick vertical line shows three columns over 480 rows.
    EXPECT_EQ(count_colour(6), l.pixels) << l.x1 << "," << l.y1 << " to " << l.x2 << "," << l.y2;
    // A line wholly off the screen has no pixel to look at; its 0, 0 is only a filler.
    if (l.pixels > 0) {
      EXPECT_EQ(pc::getpixel(l.x, l.y), 6u);
    }
  }
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
  pc::cleardevice();
  pc::rectangle(-far, 10, far, 20);  // only the top and bottom show
  EXPECT_EQ(count_colour(6), 2 * 640);
  pc::cleardevice();
  // All four sides lie off the screen, and a rectangle has no fill, so nothing shows. The lowest
  // int is written as a subtraction because 2147483648 itself does not fit an int.
  pc::rectangle(-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647);
  EXPECT_EQ(count_colour(6), 0);
  pc::setfillstyle(pc::SOLID_FILL, 6);
  const int wide[] = {-2147483647 - 1, 0, 2147483647, 0, 2147483647, 479, -2147483647 - 1, 479};
  pc::fillpoly(4, wide);
  // The drawing colour is still 6, the same as the fill, so outline and inside are counted
  // together.
  EXPECT_EQ(count_colour(6), 640 * 480);
}

TEST_F(Graphics, TextIsClippedAWholeCharacterAtATime) {
  ASSERT_EQ(enter_graphics(), pc::grOk);
  pc::setcolor(12);
  // A would cover columns -4 to 3, so its visible half is dropped too; B covers 4 to 11.
  pc::outtextxy(-4, 100, "AB");  // A is cut off, B shows at 4
  for (int row = 0; row < 8; ++row)
    for (int column = -4; column < 12; ++column) {
      // The top bit of a font row is its leftmost pixel. The test for column 4 comes first, so the
      // shift is never negative.
      const bool set = column >= 4 && (pc::font_8x8[0x42][row] & (0x80 >> (column - 4)));
      EXPECT_EQ(pc::getpixel(column, 100 + row), set ? 12u : 0u) << column << "," << row;
    }
  pc::cleardevice();
  pc::outtextxy(628, 0, "AB");  // A fits in 628-635, B would not
  // Rows 475 to 482 pass the bottom edge at 479.
  pc::outtextxy(0, 475, "Low");
  pc::outtextxy(0, -1, "High");
  // Here x + 8 would be 2147483648, one more than an int holds, so a careless check of the right
  // edge would overflow.
  pc::outtextxy(2147483640, 0, "Far");
  // The number of set bits in A is all that may be lit, which shows that none of the other texts
  // left a pixel. Only the total matters, so the order of the bits does not.
  int a_pixels = 0;
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 8; ++column) a_pixels += (pc::font_8x8[0x41][row] >> column) & 1;
  EXPECT_EQ(count_colour(12), a_pixels);
}

TEST_F(Graphics, BarsAndRectanglesCoverExactlyTheirCorners) {
  ASSERT_EQ(enter_graphics(), pc::grOk);
  pc::setfillstyle(pc::SOLID_FILL, 3);
  pc::bar(30, 40, 20, 10);  // corners given the other way round
  // Both corners belong to the bar: columns 20 to 30 are 11 and rows 10 to 40 are 31.
  EXPECT_EQ(count_colour(3), 11 * 31);
  EXPECT_EQ(pc::getpixel(20, 10), 3u);
  EXPECT_EQ(pc::getpixel(30, 40), 3u);
  pc::cleardevice();
  pc::setcolor(4);
  pc::rectangle(100, 100, 109, 104);
  // Two rows of 10 and, between them, two sides of 3 pixels, so that the corners are counted once:
  // 26.
  EXPECT_EQ(count_colour(4), 2 * 10 + 2 * 3);
  EXPECT_EQ(pc::getpixel(104, 102), 0u);
}

TEST_F(Graphics, FillpolyFillsInsideAndOutlinesInTheDrawingColour) {
  ASSERT_EQ(enter_graphics(), pc::grOk);
  pc::setcolor(15);
  pc::setfillstyle(pc::SOLID_FILL, 4);
  const int triangle[] = {100, 100, 200, 100, 100, 200};
  pc::fillpoly(3, triangle);
  // The three corners and a point halfway along each side, the slanted one included, have the
  // outline's colour and not the fill's.
  for (auto [x, y] : {std::pair{100, 100}, {200, 100}, {100, 200}, {150, 100}, {100, 150}, {150, 150}})
    EXPECT_EQ(pc::getpixel(x, y), 15u) << x << "," << y;
  // The slanted side is where x + y = 300: 120,120 gives 240 and is inside, 160,160 gives 320 and
  // is outside.
  EXPECT_EQ(pc::getpixel(120, 120), 4u);
  EXPECT_EQ(pc::getpixel(160, 160), 0u);
  // The right triangle with legs of 100 covers about half of 101 x 101.
  const int covered = count_colour(4) + count_colour(15);
  // Counting the slanted side, the rows hold 101, 100, ... 1 pixels, 5151 in all. The tolerance
  // allows about one pixel a row, so the exact rounding along that side is left open.
  EXPECT_NEAR(covered, 101 * 102 / 2, 101);
}

// A concave star, its rows crossing four edges, fills the same whether its
// corners are few or many: each corner given twice adds only edges of no
// length, which cross no row.
TEST_F(Graphics, FillpolyFillsAStarAlikeFromFewOrManyCorners) {
  ASSERT_EQ(enter_graphics(), pc::grOk);
  std::vector<int> star;
  // Ten corners 36 degrees apart, going round from the top, alternately 150 and 40 from the centre
  // at 320,240. The first is at 320,90.
  for (int i = 0; i < 10; ++i) {
    const double angle = i * 3.14159265358979 / 5, radius = i % 2 ? 40 : 150;
    star.push_back(320 + static_cast<int>(radius * std::sin(angle)));
    star.push_back(240 - static_cast<int>(radius * std::cos(angle)));
  }
  std::vector<int> doubled;
  for (std::size_t i = 0; i < star.size(); i += 2)
    doubled.insert(doubled.end(), {star[i], star[i + 1], star[i], star[i + 1]});
  std::vector<std::vector<unsigned>> screens;
  for (const std::vector<int>* shape : {&star, &doubled}) {
    pc::cleardevice();
    pc::setcolor(15);
    pc::setfillstyle(pc::SOLID_FILL, 4);
    // fillpoly() counts corners, and each takes two ints: 10 for the star, 20 for the doubled one.
    pc::fillpoly(static_cast<int>(shape->size() / 2), shape->data());
    std::vector<unsigned> pixels;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) pixels.push_back(pc::getpixel(x, y));
    screens.push_back(pixels);
  }
  EXPECT_GT(count_colour(4), 10000);
  // It lies 59 right of the centre and 81 above it, about 100 away in the direction of an inner
  // corner that is only 40 out. A fill that ignored the notches would colour it.
  EXPECT_EQ(pc::getpixel(379, 159), 0u);  // between two points of the star
  EXPECT_TRUE(screens[0] == screens[1]);
}

TEST_F(Graphics, DegenerateTrianglesDrawOnlyTheirOutline) {
  ASSERT_EQ(enter_graphics(), pc::grOk);
  const std::vector<std::vector<int>> shapes = {
      {10, 10, 60, 60, 110, 110},   // all on one line
      {300, 50, 300, 50, 300, 50},  // one point
      {200, 300, 250, 300, 200, 300},  // two points the same
      {400, 100, 400, 200, 400, 150},  // vertical line
  };
  for (const auto& shape : shapes) {
    pc::cleardevice();
    pc::setcolor(14);
    pc::setfillstyle(pc::SOLID_FILL, 1);
    pc::fillpoly(3, shape.data());
    // The shapes enclose no area, so none of the fill colour may stay visible beside the outline.
    EXPECT_EQ(count_colour(1), 0);
    EXPECT_GT(count_colour(14), 0);
    EXPECT_EQ(pc::getpixel(shape[0], shape[1]), 14u);
  }
  // Nothing is checked after these two: they need only return, the first without reading its null
  // pointer.
  pc::fillpoly(0, nullptr);
  pc::fillpoly(1, shapes[0].data());
}

TEST_F(Graphics, TextIsTheEightByEightFontTransparentOverTheBackground) {
  ASSERT_EQ(enter_graphics(), pc::grOk);
  // The bar lies under the whole text, so an unset font bit must show colour 2; black would mean
  // the text painted its background.
  pc::setfillstyle(pc::SOLID_FILL, 2);
  pc::bar(0, 0, 100, 20);
  pc::setcolor(11);
  pc::outtextxy(10, 5, "AB");
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 16; ++column) {
      const std::uint8_t bits = pc::font_8x8[column < 8 ? 0x41 : 0x42][row];
      const bool set = bits & (0x80 >> (column % 8));
      EXPECT_EQ(pc::getpixel(10 + column, 5 + row), set ? 11u : 2u) << column << "," << row;
    }
  EXPECT_EQ(pc::textwidth("Hello"), 40);
  EXPECT_EQ(pc::textheight("Hello"), 8);
  EXPECT_GT(count_colour(11), 10) << "the font has real glyphs";
}

TEST_F(Graphics, SetgraphmodeRestoresDefaultsAndClears) {
  ASSERT_EQ(enter_graphics(), pc::grOk);
  // From here to moveto() each setting is moved off its default, so that one which survives the
  // mode change shows in a check below.
  pc::setcolor(3);
  pc::setfillstyle(pc::SOLID_FILL, 6);
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::THICK_WIDTH);
  pc::setwritemode(pc::XOR_PUT);
  pc::setpalette(1, 40);
  pc::setrgbpalette(2, 255, 255, 255);
  pc::putpixel(5, 5, 7);
  pc::moveto(30, 30);
  pc::restorecrtmode();
  EXPECT_EQ(pc::screen().kind, pc::ScreenKind::Text);
  // getgraphmode() must still know the graphics mode while the text screen is up, since its answer
  // is what brings graphics back.
  pc::setgraphmode(pc::getgraphmode());
  EXPECT_EQ(pc::graphresult(), pc::grOk);
  EXPECT_EQ(count_colour(0), 640 * 480);
  EXPECT_EQ(pc::getcolor(), 15);
  pc::palettetype palette;
  pc::getpalette(&palette);
  EXPECT_EQ(palette.colors[1], 1);
  // The default green, no longer the white set above.
  EXPECT_EQ(pc::screen().rgb[2], 0x00AA00u);
  // Thin copy-mode line in white from the origin.
  pc::lineto(3, 0);
  EXPECT_EQ(pc::getpixel(0, 0), 15u);
  EXPECT_EQ(pc::getpixel(2, 1), 0u);
  pc::putpixel(3, 0, 15);
  // If XOR were still on, white over white would give 15 ^ 15 = 0.
  pc::line(0, 0, 3, 0);
  EXPECT_EQ(pc::getpixel(3, 0), 15u) << "XOR is off again";
}

TEST_F(Graphics, ModeThirteenThroughTheBios) {
  pc::REGPACK registers{};
  // The high byte of AX is the BIOS function and the low byte its argument: 00h sets mode 13h, and
  // 0Fh below asks for the current mode.
  registers.ax = 0x0013;
  pc::intr(pc::VIDEO_INTERRUPT, &registers);
  registers.ax = 0x0F00;
  pc::intr(pc::VIDEO_INTERRUPT, &registers);
  // The mode comes back in the low byte; the high byte holds the number of text columns and is
  // masked off.
  EXPECT_EQ(registers.ax & 0xFF, 0x13);
  std::uint8_t* memory = pc::vga_memory();
  // Written straight to video memory with no drawing call; the view must show the bytes all the
  // same.
  memory[0] = 200;
  // 199 * 320 + 319 = 63999, the last of the 64000 pixels.
  memory[199 * 320 + 319] = 55;
  const pc::ScreenView view = pc::screen();
  EXPECT_EQ(view.kind, pc::ScreenKind::Graphics256);
  EXPECT_EQ(view.width, 320);
  EXPECT_EQ(view.colour_count, 256);
  EXPECT_EQ(view.pixels[0], 200);
  EXPECT_EQ(view.pixels[63999], 55);
  registers.ax = 0x0003;
  pc::intr(pc::VIDEO_INTERRUPT, &registers);
  registers.ax = 0x0F00;
  pc::intr(pc::VIDEO_INTERRUPT, &registers);
  EXPECT_EQ(registers.ax & 0xFF, 0x03);
  EXPECT_EQ(pc::screen().kind, pc::ScreenKind::Text);

  start(idle_script, pc::Adapter::EGA);  // an EGA has no such mode
  registers.ax = 0x0013;
  pc::intr(pc::VIDEO_INTERRUPT, &registers);
  registers.ax = 0x0F00;
  pc::intr(pc::VIDEO_INTERRUPT, &registers);
  // The request is ignored and the text mode, 3, stays.
  EXPECT_EQ(registers.ax & 0xFF, 0x03);
}

// putpixels is putpixel for many pixels: clipped, cut to the mode's
// colours, the later of two on one pixel winning; the lot is one change.
TEST_F(Graphics, PutpixelsPaintsLikePutpixelAsOneChange) {
  ASSERT_EQ(enter_graphics(), pc::grOk);
  // Triples of x, y and colour, so the 18 numbers are the 6 pixels passed as the count. Position
  // 10,20 comes twice, and three of the triples lie just off the screen.
  const int pixels[] = {10, 20, 3,  -1, 5, 9,  639, 479, 0x2C,  10, 20, 7,  640, 0, 1,  0, 480, 1};
  std::uint64_t before = pc::screen_generation();
  pc::putpixels(6, pixels);
  EXPECT_EQ(pc::screen_generation(), before + 1);
  EXPECT_EQ(pc::getpixel(10, 20), 7u);
  EXPECT_EQ(pc::getpixel(639, 479), 0x0Cu);  // 16 colours: the low four bits
  EXPECT_EQ(pc::getpixel(0, 5), 0u);

  const int outside[] = {-3, 4, 1, 700, 4, 1};
  before = pc::screen_generation();
  pc::putpixels(2, outside);
  // A count of 0 must leave the generation alone too, although the array holds pixels.
  pc::putpixels(0, pixels);
  EXPECT_EQ(pc::screen_generation(), before);  // nothing painted, nothing changed
}

TEST_F(Graphics, ScreenpixelsIsWhatGetpixelReads) {
  // Neither is 0, so the zeros expected in text mode must have been written by the call.
  int width = -1, height = -1;
  EXPECT_EQ(pc::screenpixels(&width, &height), nullptr);  // text mode
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  ASSERT_EQ(enter_graphics(pc::VGA, pc::VGAMED), pc::grOk);
  pc::putpixel(3, 2, 5);
  pc::putpixel(639, 349, 11);
  const unsigned char* screen = pc::screenpixels(&width, &height);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 350);
  // One byte a pixel, row after row without padding: 3,2 is at 2 * 640 + 3 = 1283.
  EXPECT_EQ(screen[2 * width + 3], 5);
  EXPECT_EQ(screen[349 * width + 639], 11);
  EXPECT_EQ(screen[0], 0);
}

TEST_F(Graphics, EveryChangeIsCounted) {
  ASSERT_EQ(enter_graphics(), pc::grOk);
  std::uint64_t seen = pc::screen_generation();
  // Tells whether the generation has moved since the last call, and takes the new value as the
  // next starting point. Call it once after each action, or one action's change is credited to
  // another.
  auto changed = [&seen] {
    const std::uint64_t now = pc::screen_generation();
    const bool moved = now != seen;
    seen = now;
    return moved;
  };
  pc::putpixel(1, 1, 1);
  EXPECT_TRUE(changed());
  pc::setpalette(1, 9);
  EXPECT_TRUE(changed());
  pc::setrgbpalette(9, 1, 2, 3);
  EXPECT_TRUE(changed());
  // Text printed while in a graphics mode counts as a change as well.
  pc::printf("x");
  EXPECT_TRUE(changed());
  // Reading a pixel must not count, or a host that redraws on a new generation would do so for
  // nothing.
  pc::getpixel(1, 1);
  EXPECT_FALSE(changed());
}

}  // namespace
