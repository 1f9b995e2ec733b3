// The button panel: where each button lies, what a click on it gives, and
// what the panel shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell_machine.h"

namespace quorimax {

namespace {

using shelltest::Machine;

// One expected button: its rectangle in screen pixels and the codes a left and a right click
// inside it must give, where -1 means the click gives nothing.
struct Geometry {
  const char* label;
  int left, top, right, bottom, left_code, right_code;
};

// The panel as built on the 640 x 480 screen with the 8 x 8 font.
const Geometry kPlain[] = {
    {"Quit", 56, 90, 92, 102, 0, -1},          {"Help", 9, 90, 45, 102, 1, -1},
    {"  Random  ", 9, 40, 93, 52, 2, -1},      {"Load", 9, 65, 45, 77, 3, -1},
    {"Save", 56, 65, 92, 77, 4, -1},           {" Show All ", 9, 15, 93, 27, 5, -1},
    {" Show One ", 9, 15, 93, 27, 5, -1},
};
// Rows follow ValButtonArray order, 30 pixels apart. The right-click code is the left one plus 9
// in each row, so c.re answers 10 and 19.
const Geometry kValue[] = {
    {"  Degree  ", 9, 120, 93, 142, 7, 16}, {"Flockcount", 9, 150, 93, 172, 8, 17},
    {"Step Size ", 9, 180, 93, 202, 9, 18}, {"   c.re   ", 9, 210, 93, 232, 10, 19},
    {"   c.im   ", 9, 240, 93, 262, 11, 20}, {"   k.re   ", 9, 270, 93, 292, 12, 21},
    {"   k.im   ", 9, 300, 93, 322, 13, 22}, {"   q.re   ", 9, 330, 93, 352, 14, 23},
    {"   q.im   ", 9, 360, 93, 382, 15, 24},
};

// Members are built in the order declared and destroyed in reverse, so the machine stands before
// the display opens, and the cursor and box go before the display they were given.
class Panel : public ::testing::Test {
 protected:
  Panel() {
    disp.open();
    cur = std::make_unique<Cursor>(disp);
    box = std::make_unique<ButtonBox>(disp);
  }
  // Writes the position straight into the cursor's fields, so a test picks the exact pixel and
  // click code without queueing pointer events.
  int hit(int code, int x, int y) {
    cur->cursorx = static_cast<std::int16_t>(x);
    cur->cursory = static_cast<std::int16_t>(y);
    return box->Hit(code, cur.get());
  }
  // The colours of a rectangle of the screen, row by row.
  static std::vector<unsigned> region(int left, int top, int right, int bottom) {
    // Both corners are included, and rows are appended top to bottom, so two regions of equal size
    // compare pixel by pixel.
    std::vector<unsigned> pixels;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) pixels.push_back(pc::getpixel(x, y));
    return pixels;
  }

  Machine machine;
  BGIdisplay disp;
  std::unique_ptr<Cursor> cur;
  std::unique_ptr<ButtonBox> box;
};

TEST_F(Panel, ButtonsLieWhereTheirLabelsPutThemAndAnswerTheirCodes) {
  EXPECT_EQ(box->right, 99);
  EXPECT_EQ(box->bottom, 476);
  EXPECT_EQ(box->midx, 49);
  auto check = [this](const Button& b, const Geometry& g) {
    SCOPED_TRACE(g.label);
    EXPECT_STREQ(b.label, g.label);
    EXPECT_EQ(b.left, g.left);
    EXPECT_EQ(b.top, g.top);
    EXPECT_EQ(b.right, g.right);
    EXPECT_EQ(b.bottom, g.bottom);
    // The midpoint is inside by a wide margin: Quit is tried at (74, 96).
    const int x = (g.left + g.right) / 2, y = (g.top + g.bottom) / 2;
    EXPECT_EQ(hit(CURSOR_LEFT_CLICK, x, y), g.left_code);
    EXPECT_EQ(hit(CURSOR_RIGHT_CLICK, x, y), g.right_code);
    EXPECT_EQ(hit(CURSOR_MOVED, x, y), -1);
    // The edges themselves are outside.
    EXPECT_EQ(hit(CURSOR_LEFT_CLICK, g.left, y), -1);
    EXPECT_EQ(hit(CURSOR_LEFT_CLICK, g.right, y), -1);
    EXPECT_EQ(hit(CURSOR_LEFT_CLICK, x, g.top), -1);
    EXPECT_EQ(hit(CURSOR_LEFT_CLICK, x, g.bottom), -1);
  };
  // Entries 5 and 6 share one rectangle and the code 5, so both pass here although only one of
  // them belongs to the current layout.
  for (int i = 0; i < PLAIN_BUTTONS; ++i) check(*box->ButtonArray[i], kPlain[i]);
  for (int i = 0; i < VALUE_BUTTONS; ++i) check(*box->ValButtonArray[i], kValue[i]);
  // y = 145 falls between Degree's bottom at 142 and Flockcount's top at 150.
  EXPECT_EQ(hit(CURSOR_LEFT_CLICK, 50, 145), -1);  // the gap between two value buttons
  box->Set_oneflag(1);
  EXPECT_EQ(hit(CURSOR_LEFT_CLICK, 50, 20), 5);  // the toggle answers 5 in both layouts
}

TEST_F(Panel, ValueTextsAreFormattedAndKeptInsideTheButton) {
  Button_with_value& degree = *box->ValButtonArray[0];
  degree.Show(3);
  EXPECT_STREQ(degree.valuelabel, "3");
  EXPECT_EQ(degree.Get_intval(), 0);  // shown, not stored
  Button_with_value& cre = *box->ValButtonArray[3];
  struct Case {
    double value;
    const char* text;
  };
  // Texts have six decimals, cut at ten characters. 99.5 needs nine and stays whole, 1234.5 would
  // need eleven and loses its last zero, and 1e300 keeps just its first ten digits, so a huge
  // value shows without its true size.
  const Case cases[] = {{0.5, "0.500000"},     {-0.25, "-0.250000"}, {99.5, "99.500000"},
                        {1234.5, "1234.50000"}, {-100.0, "-100.00000"}, {1e300, "1000000000"}};
  for (const Case& c : cases) {
    cre.Set_realval(c.value);
    cre.Show();
    EXPECT_STREQ(cre.valuelabel, c.text) << c.value;
  }
  // A text given directly replaces the label left by the last number.
  cre.Show("text");
  EXPECT_STREQ(cre.valuelabel, "text");
}

TEST_F(Panel, ShowsTheStripTheToggleForTheLayoutAndTheValues) {
  box->ValButtonArray[1]->Set_intval(20);
  box->Show();
  EXPECT_EQ(pc::getpixel(2, 5), 4u);      // red background
  EXPECT_EQ(pc::getpixel(50, 112), 1u);   // the blue rule
  // Help's left edge is 9, so the outline lies at x = 7. The next probe, at y = 107, is below that
  // outline and above the blue rule at 112, where the background must show through.
  EXPECT_EQ(pc::getpixel(7, 100), 15u);   // Help's white outline, 2 pixels out
  EXPECT_EQ(pc::getpixel(30, 107), 4u);
  int yellow = 0;
  // Counts pixels over the whole text area and asks for a loose minimum, so the check does not
  // depend on exact glyph shapes.
  for (int y = 405; y < 460; ++y)
    for (int x = 0; x < 100; ++x) yellow += pc::getpixel(x, y) == 14u;
  EXPECT_GT(yellow, 50);  // the name and credit lines

  // The toggle's rectangle, 9..93 by 15..27, widened by the two pixels of its outline on each
  // side.
  const std::vector<unsigned> grid_layout = region(7, 13, 95, 29);
  box->Set_oneflag(1);
  box->Show();
  const std::vector<unsigned> one_layout = region(7, 13, 95, 29);
  EXPECT_NE(grid_layout, one_layout);
  // Drawing either toggle directly over the other must cover it completely, outline included. The
  // first comparison also shows that the one-panel layout carries " Show All ", and the second
  // that the grid carries " Show One ".
  box->ButtonArray[5]->Show();  // " Show All "
  EXPECT_EQ(region(7, 13, 95, 29), one_layout);
  box->ButtonArray[6]->Show();  // " Show One "
  EXPECT_EQ(region(7, 13, 95, 29), grid_layout);
}

TEST_F(Panel, StoredValuesAreWhatTheValueButtonsShow) {
  // The six arguments run c, k, q, real part before imaginary, and land in value buttons 3 to 8 in
  // that order.
  box->ShowCKQButtons(0.1, 0.2, 0.3, 0.4, 0.5, -0.6);
  const char* texts[] = {"0.100000", "0.200000", "0.300000", "0.400000", "0.500000", "-0.600000"};
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(box->ValButtonArray[3 + i]->valuelabel, texts[i]);
  // Setting only stores the number; the text is checked after ShowValButtons has drawn it.
  box->ValButtonArray[0]->Set_intval(4);
  box->ValButtonArray[2]->Set_realval(0.15);
  box->ShowValButtons();
  EXPECT_STREQ(box->ValButtonArray[0]->valuelabel, "4");
  EXPECT_STREQ(box->ValButtonArray[2]->valuelabel, "0.150000");
}

}  // namespace

}  // namespace quorimax
