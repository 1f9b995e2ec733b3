// The grid of Julia panels and the explorer's controller: layout (3 x 3 or
// one panel at full size), focus, the neighbourhood spread around the centre
// panel, and every parameter command of the main loop.
#pragma once

#include <cstdint>

#include "julia.h"

namespace quorimax {

class ButtonBox;
class Cursor;
class Display;

// Code Update returns for a left click on a panel of the grid.
inline constexpr int PANEL_CLICK = 50;

class JuliaArray {
 public:
  std::int16_t size;
  std::uint8_t oneflag;
  std::int16_t focusindex;
  Julia* arr;  // owned, size panels
  std::int16_t xcount;
  std::int16_t ycount;
  Display* disp;  // not owned
  double step;
  char ext[5];
  char filename[20];
  ButtonBox* Buttons;  // not owned
  Cursor* cur;         // not owned

  explicit JuliaArray(int nucount);
  ~JuliaArray();
  JuliaArray(const JuliaArray&) = delete;
  JuliaArray& operator=(const JuliaArray&) = delete;

  void InstallDisplay(Display* dp);
  void Set_buttons(ButtonBox* iButtons) { Buttons = iButtons; }
  void Set_cursor(Cursor* icur) { cur = icur; }
  int Get_oneflag() const { return oneflag; }
  int Get_degree() const { return arr[0].Get_degree(); }
  // Doubles or halves the step; a step that would overflow to infinity or
  // fall to zero is not taken.
  void Mult_step(double mult);

  void Locate(int xsize, int ysize);
  void Reset();
  int Update();
  void Update_focus(Cursor* cur);
  int Hit(Cursor cur);
  void Draw_boxes();
  void Bump_c(double dx, double dy);
  void Bump_k(double dx, double dy);
  void Bump_q(double dx, double dy);
  void Mult_flockcount(double mfc);
  void Zoom(double mzs);
  void Pan(double dx, double dy);
  void Set_degree(int deg);
  void Set_count(int nucount);
  void Normalize();
  void Use_focus();
  void Randomize();
  void Bump_focus();

  // Parameter files of the focus panel.
  unsigned char Pickaname(const char* title);
  void Load();
  void Save();

 private:
  // One computation step of panel i, then a poll of the pointer; returns
  // the pointer's event code.
  int Step_panel(int i);
  // Index of the first panel whose margin-widened frame holds (x, y), or -1.
  int Panel_under(int x, int y) const;
  void Show_ckq();
  template <typename Bump>
  void Bump_affected(Bump bump);
  // Moves c, k or q (through the panel's own bump) by step times (dx, dy)
  // on the affected panels, shows the focus panel's values and restarts.
  void Bump_parameter(void (Julia::*bump)(const Complex&), double dx, double dy);
};

}  // namespace quorimax
