// The button panel down the left edge of the screen: seven plain buttons,
// nine buttons that show a value under their label, and the credit lines.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screen_drivers.h"

namespace quorimax {

class Cursor;

class Button {
 public:
  char* label;  // owned copy
  std::int16_t left;
  std::int16_t top;
  std::int16_t right;
  std::int16_t bottom;
  std::int16_t labelx;
  std::int16_t labely;
  std::int16_t fontsize;  // kept for the record; text is always drawn at size 1
  std::int16_t edgecolor;
  std::int16_t backgroundcolor;

  Button(int ix, int iy, const char* ilabel, int iedgecolor, int ibackgroundcolor);
  virtual ~Button();
  Button(const Button&) = delete;
  Button& operator=(const Button&) = delete;

  void Show();
  // 1 when the pointer lies strictly inside the sensitive rectangle.
  int Hit(const Cursor& cur) const;

  int Left() const { return left; }
  int Top() const { return top; }
  int Right() const { return right; }
  int Bottom() const { return bottom; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }

 protected:
  // Background, edge and label, margin pixels outside the rectangle.
  void paint(int margin);
};

class Button_with_value : public Button {
 public:
  char* valuelabel;  // owned; room for as many characters as the label has
  std::int16_t valuelabelx;
  std::int16_t valuelabely;
  double real_val;
  std::int16_t int_val;

  Button_with_value(int ix, int iy, const char* ilabel, int iedgecolor, int ibackgroundcolor);
  ~Button_with_value() override;

  void Show(int ival);             // "%d" of ival; not stored
  void Show();                     // "%.6lf" of real_val
  void Show(const char* stringval);  // "%s"
  void Set_intval(int intval) { int_val = static_cast<std::int16_t>(intval); }
  int Get_intval() const { return int_val; }
  void Set_realval(double realval) { real_val = realval; }
  double Get_realval() const { return real_val; }

 private:
  std::size_t valuelabel_room;  // characters, terminator included
  void draw_value();
};

// The panel's buttons in the order of its tables (ButtonArray,
// ValButtonArray). " Show One " shares its place with " Show All ".
enum PlainButton : int {
  QUIT_BUTTON,
  HELP_BUTTON,
  RANDOM_BUTTON,
  LOAD_BUTTON,
  SAVE_BUTTON,
  SHOW_ALL_BUTTON,
  SHOW_ONE_BUTTON,
  PLAIN_BUTTONS
};
enum ValueButton : int {
  DEGREE_BUTTON,
  FLOCKCOUNT_BUTTON,
  STEP_BUTTON,
  CRE_BUTTON,
  CIM_BUTTON,
  KRE_BUTTON,
  KIM_BUTTON,
  QRE_BUTTON,
  QIM_BUTTON,
  VALUE_BUTTONS
};

// Command codes of ButtonBox::Hit: a plain button's index, 7 plus a value
// button's index for a left click on it, 16 plus the index for a right one.
inline constexpr int BUTTON_NONE = -1;
inline constexpr int VALUE_LEFT_BASE = PLAIN_BUTTONS;
inline constexpr int VALUE_RIGHT_BASE = VALUE_LEFT_BASE + VALUE_BUTTONS;
constexpr int left_click_code(ValueButton button) { return VALUE_LEFT_BASE + button; }
constexpr int right_click_code(ValueButton button) { return VALUE_RIGHT_BASE + button; }

class ButtonBox {
 public:
  std::int16_t left;
  std::int16_t top;
  std::int16_t right;
  std::int16_t bottom;
  std::int16_t midx;
  std::int16_t oneflag;
  Button* ButtonArray[PLAIN_BUTTONS];
  Button_with_value* ValButtonArray[VALUE_BUTTONS];

  // Reads the drawing area's minx and maxy from its own copy of the display.
  explicit ButtonBox(BGIdisplay disp);
  ~ButtonBox();
  ButtonBox(const ButtonBox&) = delete;
  ButtonBox& operator=(const ButtonBox&) = delete;

  void Show();
  // A pointer event code (513 left, 514 right click) to a command code.
  int Hit(int cursorcode, Cursor* cur);
  void Set_oneflag(int flag) { oneflag = static_cast<std::int16_t>(flag); }
  void ShowCKQButtons(double cre, double cim, double kre, double kim, double qre, double qim);
  void ShowValButtons();
};

}  // namespace quorimax
