/*
 * Draws the button strip at the left of the screen and turns clicks on it into button codes.
 * ButtonBox builds its buttons from the tables here, owns them, and paints them so that later
 * drawing covers earlier. Each button measures its rectangle from its label when built, so
 * graphics must be running by then. Value buttons keep a second line of text, which is formatted
 * afresh at each Show().
 */
#include "button.h"

#include <cstdio>
#include <cstring>

#include "cursor.h"
#include "pc/graphics.h"

namespace quorimax {

namespace {

// Every button's height comes from this sample, so that all rows match
// whatever letters a label has.
constexpr const char* HEIGHT_SAMPLE = "Testy TESTY";

constexpr int WHITE = 15;
constexpr int BLUE = 1;
constexpr int RED = 4;
constexpr int YELLOW = 14;

// The copy includes the terminator and belongs to the caller; ~Button() frees it with delete[].
char* copy_text(const char* text) {
  const std::size_t length = std::strlen(text);
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length + 1);
  return copy;
}

struct ButtonPlace {
  const char* label;
  bool centred;  // left at midx - 40, else at x
  int x;
  int y;
};

// The position in this table is the index in ButtonArray and the code Hit() returns, so the order
// must agree with constants such as SHOW_ALL_BUTTON.
constexpr ButtonPlace PLAIN_PLACES[PLAIN_BUTTONS] = {
    {"Quit", false, 56, 90},        {"Help", false, 9, 90},   {"  Random  ", true, 0, 40},
    {"Load", false, 9, 65},         {"Save", false, 56, 65},  {" Show All ", true, 0, 15},
    {" Show One ", true, 0, 15},
};

// The padding matters: each label is ten characters, which sets both the button's width and the
// room for its value.
constexpr const char* VALUE_LABELS[VALUE_BUTTONS] = {
    "  Degree  ", "Flockcount", "Step Size ", "   c.re   ", "   c.im   ",
    "   k.re   ", "   k.im   ", "   q.re   ", "   q.im   ",
};
constexpr int VALUE_TOP = 120;
constexpr int VALUE_SPACING = 30;

// The panel's closing lines, each centred on midx at 8 pixels a character.
struct CreditLine {
  const char* text;
  int y;
};
constexpr CreditLine CREDIT_LINES[] = {
    {"Quorimax", 410}, {"by", 420}, {"its makers", 430}, {"and", 440}, {"friends", 450},
};

}  // namespace

Button::Button(int ix, int iy, const char* ilabel, int iedgecolor, int ibackgroundcolor)
    : label(copy_text(ilabel)),
      left(static_cast<std::int16_t>(ix)),
      top(static_cast<std::int16_t>(iy)),
      right(0),
      bottom(0),
      labelx(0),
      labely(0),
      fontsize(1),
      edgecolor(static_cast<std::int16_t>(iedgecolor)),
      backgroundcolor(static_cast<std::int16_t>(ibackgroundcolor)) {
  // At 8 pixels a character, "Quit" at x 56 is 32 wide and ends at 56 + 32 + 4 = 92. The text
  // style in force now must match the one paint() sets, or the label will not fit its frame.
  right = static_cast<std::int16_t>(left + pc::textwidth(label) + 4);
  bottom = static_cast<std::int16_t>(top + pc::textheight(HEIGHT_SAMPLE) + 4);
  labelx = static_cast<std::int16_t>(left + 2);
  labely = static_cast<std::int16_t>(top + 2);
}

Button::~Button() { delete[] label; }

// The margin enlarges only the drawn frame; the label and the rectangle Hit() tests stay put.
void Button::paint(int margin) {
  pc::settextstyle(pc::DEFAULT_FONT, pc::HORIZ_DIR, 1);
  pc::setfillstyle(pc::SOLID_FILL, backgroundcolor);
  pc::bar(left - margin, top - margin, right + margin, bottom + margin);
  pc::setcolor(edgecolor);
  pc::rectangle(left - margin, top - margin, right + margin, bottom + margin);
  pc::outtextxy(labelx, labely, label);
}

// A plain button is drawn 2 pixels larger all round than the rectangle
// that answers clicks.
void Button::Show() { paint(2); }

int Button::Hit(const Cursor& cur) const {
  const int x = cur.Getx();
  const int y = cur.Gety();
  // The edges themselves do not count: from left 56 to right 92, x must be 57 to 91.
  return (left < x && x < right && top < y && y < bottom) ? 1 : 0;
}

Button_with_value::Button_with_value(int ix, int iy, const char* ilabel, int iedgecolor,
                                     int ibackgroundcolor)
    : Button(ix, iy, ilabel, iedgecolor, ibackgroundcolor),
      valuelabel(nullptr),
      valuelabelx(0),
      valuelabely(0),
      real_val(0.0),
      int_val(0),
      valuelabel_room(std::strlen(ilabel) + 1) {
  const int text_height = pc::textheight(HEIGHT_SAMPLE);
  // Replaces the one-line height from Button. With text 8 pixels high, a button at 120 ends at
  // 142, and VALUE_SPACING puts the next at 150.
  bottom = static_cast<std::int16_t>(top + 2 * text_height + 6);
  valuelabelx = labelx;
  valuelabely = static_cast<std::int16_t>(labely + text_height + 2);
  valuelabel = new char[valuelabel_room];
  valuelabel[0] = '\0';
}

Button_with_value::~Button_with_value() { delete[] valuelabel; }

// The value text has room for as many characters as the label; a longer
// value (a real of 1000 or more, or -100 or less) is cut there so that it
// stays inside the button.
void Button_with_value::Show(int ival) {
  // Only the text changes here; int_val keeps its value, and ShowValButtons() redraws from
  // Get_intval().
  std::snprintf(valuelabel, valuelabel_room, "%d", ival);
  draw_value();
}

void Button_with_value::Show() {
  // Ten characters fit: 123.456789 is shown whole, while 1000.5 becomes 1000.50000.
  std::snprintf(valuelabel, valuelabel_room, "%.6lf", real_val);
  draw_value();
}

void Button_with_value::Show(const char* stringval) {
  std::snprintf(valuelabel, valuelabel_room, "%s", stringval);
  draw_value();
}

void Button_with_value::draw_value() {
  // Repainting the background wipes the previous value, which could be longer than the new one.
  paint(0);
  pc::outtextxy(valuelabelx, valuelabely, valuelabel);
}

// The display must already be open, since its limits give the strip its size. With readminx() at
// 100, right is 99, midx is 49 and a centred button starts at 9.
ButtonBox::ButtonBox(BGIdisplay disp)
    : left(0),
      top(1),
      right(static_cast<std::int16_t>(disp.readminx() - 1)),
      bottom(static_cast<std::int16_t>(disp.readmaxy() - 2)),
      midx(0),
      oneflag(0),
      ButtonArray{},
      ValButtonArray{} {
  midx = static_cast<std::int16_t>((left + right) / 2);
  for (int i = 0; i < PLAIN_BUTTONS; ++i) {
    const ButtonPlace& place = PLAIN_PLACES[i];
    const int x = place.centred ? midx - 40 : place.x;
    ButtonArray[i] = new Button(x, place.y, place.label, WHITE, BLUE);
  }
  for (int i = 0; i < VALUE_BUTTONS; ++i) {
    ValButtonArray[i] =
        new Button_with_value(midx - 40, VALUE_TOP + VALUE_SPACING * i, VALUE_LABELS[i], WHITE, BLUE);
  }
}

ButtonBox::~ButtonBox() {
  for (Button* button : ButtonArray) delete button;
  for (Button_with_value* button : ValButtonArray) delete button;
}

void ButtonBox::Show() {
  pc::setfillstyle(pc::SOLID_FILL, RED);
  pc::bar(left, top, right, bottom);
  for (Button* button : ButtonArray) button->Show();
  // " Show One " was drawn last over " Show All "; while one panel is shown
  // the toggle must offer the way back to all nine.
  if (oneflag != 0) ButtonArray[SHOW_ALL_BUTTON]->Show();
  pc::setcolor(BLUE);
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::THICK_WIDTH);
  pc::line(0, 112, 99, 112);
  // Without this the value buttons' frames would be drawn with the thick line too.
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
  ShowValButtons();
  // Set after the value buttons, because paint() leaves the colour at their edge colour.
  pc::setcolor(YELLOW);
  for (const CreditLine& line : CREDIT_LINES) {
    // Half of 8 pixels a character is 4: "Quorimax" has 8 letters and starts at 49 - 32 = 17.
    pc::outtextxy(midx - 4 * static_cast<int>(std::strlen(line.text)), line.y, line.text);
  }
}

int ButtonBox::Hit(int cursorcode, Cursor* cur) {
  if (cursorcode == CURSOR_LEFT_CLICK) {
    for (int i = 0; i < PLAIN_BUTTONS; ++i) {
      // " Show All " and " Show One " share a rectangle, so a click there returns the lower index,
      // 5, whichever is drawn; oneflag tells them apart.
      if (ButtonArray[i]->Hit(*cur)) return i;
    }
    for (int i = 0; i < VALUE_BUTTONS; ++i) {
      if (ValButtonArray[i]->Hit(*cur)) return VALUE_LEFT_BASE + i;
    }
  } else if (cursorcode == CURSOR_RIGHT_CLICK) {
    for (int i = 0; i < VALUE_BUTTONS; ++i) {
      // A separate base lets one number carry both the button and the click. A right click on a
      // plain button falls through to BUTTON_NONE.
      if (ValButtonArray[i]->Hit(*cur)) return VALUE_RIGHT_BASE + i;
    }
  }
  return BUTTON_NONE;
}

void ButtonBox::ShowCKQButtons(double cre, double cim, double kre, double kim, double qre,
                               double qim) {
  const double values[6] = {cre, cim, kre, kim, qre, qim};
  for (int i = 0; i < 6; ++i) {
    // The value is stored as well as shown, so that a later ShowValButtons() can redraw it. The
    // order of values must follow VALUE_LABELS from c.re on.
    ValButtonArray[CRE_BUTTON + i]->Set_realval(values[i]);
    ValButtonArray[CRE_BUTTON + i]->Show();
  }
}

void ButtonBox::ShowValButtons() {
  ValButtonArray[DEGREE_BUTTON]->Show(ValButtonArray[DEGREE_BUTTON]->Get_intval());
  ValButtonArray[FLOCKCOUNT_BUTTON]->Show(ValButtonArray[FLOCKCOUNT_BUTTON]->Get_intval());
  // From the step size on the values are reals, so the Show() without an argument formats
  // real_val.
  for (int i = STEP_BUTTON; i < VALUE_BUTTONS; ++i) ValButtonArray[i]->Show();
}

}  // namespace quorimax
