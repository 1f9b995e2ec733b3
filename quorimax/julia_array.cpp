#include "julia_array.h"

#include <cmath>
#include <cstring>
#include <new>

#include "button.h"
#include "cursor.h"
#include "display.h"
#include "frame.h"
#include "julia_stream.h"
#include "memcheck.h"

namespace quorimax {

namespace {

constexpr int FOCUS_COLOR = 15;  // white
constexpr int PANEL_COLOR = 2;   // green
// The button strip occupies screen columns 0 .. 99; the panels start here.
constexpr int PANEL_AREA_X = 100;
// A right click over the panels parks the pointer here, inside the strip.
constexpr int PARK_X = 50;
constexpr int PARK_Y = 65;
// A click this close outside a panel's rectangle still counts as on it.
constexpr int HIT_MARGIN = 4;
// The neighbourhood is built for nine panels around the centre one.
constexpr int CENTRE = 4;
constexpr int NEIGHBOURHOOD = 9;
// Flock caps: a grid panel follows at most 100 points, a full-size one 200.
constexpr double GRID_FLOCK_CAP = 100;
constexpr double ONE_FLOCK_CAP = 200;
// The largest step size, 2^1000: a parameter step or a spread of that size
// from any usable parameter stays far below the largest double.
const double MAX_STEP = std::ldexp(1.0, 1000);

// A parameter that would leave the finite numbers keeps the value it had:
// a panel of infinite parameters computes nothing but NaN, and its file
// could not be read back.
void keep_finite(Julia& j, const JuliaParams& before) {
  if (Params_finite(Params_of(j))) return;
  j.c = before.c;
  j.k = before.k;
  j.q = before.q;
}

}  // namespace

JuliaArray::JuliaArray(int nucount)
    : size(static_cast<std::int16_t>(nucount)),
      oneflag(0),
      focusindex(CENTRE),
      arr(nullptr),
      xcount(0),
      ycount(0),
      disp(nullptr),
      step(0.1),
      ext{},
      filename{},
      Buttons(nullptr),
      cur(nullptr) {
  arr = new (std::nothrow) Julia[size];
  newcheck(arr, "JuliaArray::JuliaArray");
  xcount = ycount = static_cast<std::int16_t>(std::sqrt(static_cast<double>(size)));
  std::strcpy(ext, ".JUL");
}

JuliaArray::~JuliaArray() { delete[] arr; }

void JuliaArray::InstallDisplay(Display* dp) {
  disp = dp;
  for (int i = 0; i < size; ++i) arr[i].InstallDisplay(dp);
}

void JuliaArray::Locate(int xsize, int ysize) {
  if (xsize * ysize > size) return;
  xcount = static_cast<std::int16_t>(xsize);
  ycount = static_cast<std::int16_t>(ysize);
  oneflag = (xsize == 1 && ysize == 1) ? 1 : 0;
  const int minx = disp->readminx();
  const int miny = disp->readminy();
  const int maxx = disp->readmaxx();
  const int maxy = disp->readmaxy();
  const int w = (maxx - minx) / xsize - 4;
  const int h = (maxy - miny) / ysize - 4;
  if (oneflag) {
    arr[focusindex].frameptr->Set(static_cast<std::int16_t>(minx + 2), 2,
                                  static_cast<std::int16_t>(minx + w), static_cast<std::int16_t>(h));
    return;
  }
  // Rows count from screen row 0, not from miny.
  for (int i = 0; i < size; ++i) {
    const int r = i / xcount;
    const int k = i % xcount;
    const int left = minx + (w + 4) * k + 2;
    const int top = (h + 4) * r + 2;
    arr[i].frameptr->Set(static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                         static_cast<std::int16_t>(left + w), static_cast<std::int16_t>(top + h));
  }
}

void JuliaArray::Reset() {
  Julia& focus = arr[focusindex];
  Buttons->ValButtonArray[DEGREE_BUTTON]->Set_intval(focus.Get_degree());
  Buttons->ValButtonArray[FLOCKCOUNT_BUTTON]->Set_intval(focus.Get_flockcount());
  Buttons->ValButtonArray[STEP_BUTTON]->Set_realval(step);
  // Each Reset frees the panel's old arrays; in the one-panel layout the
  // hidden panels keep none.
  if (oneflag) {
    for (int i = 0; i < size; ++i) arr[i].Free();
    focus.Reset(1);
  } else {
    for (int i = 0; i < size; ++i) arr[i].Reset(0);
  }
  disp->clear();
  if (cur->Getx() < PANEL_AREA_X) cur->Hidecursor();
  Draw_boxes();
  Buttons->Show();
  if (cur->Getx() < PANEL_AREA_X) cur->Showcursor();
}

int JuliaArray::Step_panel(int i) {
  arr[i].Update();
  if (cur->MouseMoved()) Update_focus(cur);
  return cur->Update(0);
}

int JuliaArray::Update() {
  if (oneflag) {
    const int a = Step_panel(focusindex);
    if (a != CURSOR_LEFT_CLICK && a != CURSOR_RIGHT_CLICK) return -1;
    const int result = Buttons->Hit(a, cur);
    if (result >= 0) return result;
    if (a == CURSOR_RIGHT_CLICK && Hit(*cur) == 1) cur->Moveto(PARK_X, PARK_Y);
    return result;
  }
  int result = -1;
  for (int i = 0; i < size; ++i) {
    const int a = Step_panel(i);
    if (a != CURSOR_LEFT_CLICK && a != CURSOR_RIGHT_CLICK) continue;
    result = Buttons->Hit(a, cur);
    if (result >= 0) return result;
    if (a == CURSOR_LEFT_CLICK && Hit(*cur) == 1) return PANEL_CLICK;
    if (a == CURSOR_RIGHT_CLICK && cur->Getx() >= PANEL_AREA_X) cur->Moveto(PARK_X, PARK_Y);
  }
  return result;
}

int JuliaArray::Panel_under(int x, int y) const {
  for (int i = 0; i < size; ++i) {
    const Frame* f = arr[i].frameptr;
    if (f->GetMinx() - HIT_MARGIN < x && x <= f->GetMaxx() + HIT_MARGIN &&
        f->GetMiny() - HIT_MARGIN < y && y <= f->GetMaxy() + HIT_MARGIN) {
      return i;
    }
  }
  return -1;
}

int JuliaArray::Hit(Cursor c) {
  if (c.Getx() < PANEL_AREA_X) return 0;
  if (oneflag) return 1;
  return Panel_under(c.Getx(), c.Gety()) >= 0 ? 1 : 0;
}

void JuliaArray::Update_focus(Cursor* c) {
  if (c->Getx() < PANEL_AREA_X) {
    if (!c->CursorVisible()) c->Showcursor();
    return;
  }
  if (c->CursorVisible()) c->Hidecursor();
  if (oneflag) return;
  const int found = Panel_under(c->Getx(), c->Gety());
  if (found < 0 || found == focusindex) return;
  arr[focusindex].frameptr->framebox(PANEL_COLOR);
  focusindex = static_cast<std::int16_t>(found);
  arr[focusindex].frameptr->framebox(FOCUS_COLOR);
  Show_ckq();
}

void JuliaArray::Draw_boxes() {
  if (oneflag) {
    arr[focusindex].frameptr->framebox(FOCUS_COLOR);
    return;
  }
  for (int i = 0; i < size; ++i) {
    arr[i].frameptr->framebox(i == focusindex ? FOCUS_COLOR : PANEL_COLOR);
  }
}

void JuliaArray::Show_ckq() {
  const Julia& f = arr[focusindex];
  Buttons->ShowCKQButtons(f.c.re, f.c.im, f.k.re, f.k.im, f.q.re, f.q.im);
}

template <typename Bump>
void JuliaArray::Bump_affected(Bump bump) {
  if (oneflag) {
    bump(arr[focusindex]);
  } else {
    for (int i = 0; i < size; ++i) bump(arr[i]);
  }
}

void JuliaArray::Bump_parameter(void (Julia::*bump)(const Complex&), double dx, double dy) {
  const Complex d = step * Complex(dx, dy);
  Bump_affected([bump, &d](Julia& j) {
    const JuliaParams before = Params_of(j);
    (j.*bump)(d);
    keep_finite(j, before);
  });
  cur->Hidecursor();
  Show_ckq();
  cur->Showcursor();
  Reset();
}

void JuliaArray::Bump_c(double dx, double dy) { Bump_parameter(&Julia::Bump_c, dx, dy); }

void JuliaArray::Bump_k(double dx, double dy) { Bump_parameter(&Julia::Bump_k, dx, dy); }

void JuliaArray::Bump_q(double dx, double dy) { Bump_parameter(&Julia::Bump_q, dx, dy); }

void JuliaArray::Mult_step(double mult) {
  const double next = step * mult;
  if (std::isnormal(next) && next <= MAX_STEP) step = next;
}

void JuliaArray::Mult_flockcount(double mfc) {
  const double cap = oneflag ? ONE_FLOCK_CAP : GRID_FLOCK_CAP;
  Bump_affected([mfc, cap](Julia& j) { j.Mult_flockcount(mfc, cap); });
}

void JuliaArray::Zoom(double mzs) {
  Bump_affected([mzs](Julia& j) { j.Zoom(mzs); });
  Reset();
}

void JuliaArray::Pan(double dx, double dy) {
  Bump_affected([dx, dy](Julia& j) { j.Pan(dx, dy); });
  Reset();
}

void JuliaArray::Set_degree(int deg) {
  if (deg == arr[0].Get_degree() || deg < 2 || deg > 4) return;
  for (int i = 0; i < size; ++i) arr[i].Set_degree(deg);
  Reset();
}

void JuliaArray::Set_count(int nucount) {
  if (nucount == xcount * ycount) return;
  if (nucount == 9) {
    // Still in the one-panel layout: only the focus panel, capped at 200.
    Mult_flockcount(0.3333333333333333);
    Locate(3, 3);
  } else {
    Locate(1, 1);
    Mult_flockcount(3.0);
  }
  Buttons->Set_oneflag(oneflag);
  Reset();
}

void JuliaArray::Normalize() {
  // Scaling each of the n used parameters by 1/sqrt(n) puts every outer
  // panel at distance step from the centre in the space of those parameters.
  // The neighbourhood is the eight panels around the centre of a 3 x 3 grid;
  // with fewer panels there is none to spread.
  if (size < NEIGHBOURHOOD) return;
  const int d = arr[0].Get_degree();
  const Julia& centre = arr[CENTRE];
  for (int i = 0; i < NEIGHBOURHOOD; ++i) {
    if (i == CENTRE) continue;
    Julia& j = arr[i];
    const JuliaParams before = Params_of(j);
    if (d == 2) {
      j.c = centre.c + step * randomunitcomplex();
    } else if (d == 3) {
      const double spread = std::sqrt(0.5) * step;
      j.c = centre.c + spread * randomunitcomplex();
      j.k = centre.k + spread * randomunitcomplex();
    } else if (d == 4) {
      const double spread = std::sqrt(0.3333333333333333) * step;
      j.c = centre.c + spread * randomunitcomplex();
      j.k = centre.k + spread * randomunitcomplex();
      j.q = centre.q + spread * randomunitcomplex();
    }
    keep_finite(j, before);
  }
}

void JuliaArray::Use_focus() {
  if (oneflag) return;
  arr[CENTRE].Copyparams(arr[focusindex]);
  focusindex = CENTRE;
  Normalize();
  Locate(3, 3);
  Reset();
  cur->Showcursor();
  cur->Moveto(arr[CENTRE].frameptr->GetMidx(), arr[CENTRE].frameptr->GetMidy());
  cur->Hidecursor();
}

void JuliaArray::Randomize() {
  Bump_affected([](Julia& j) { j.Randomize(); });
  Reset();
  cur->Hidecursor();
  Show_ckq();
  cur->Showcursor();
}

void JuliaArray::Bump_focus() {
  if (oneflag) return;
  arr[focusindex].frameptr->framebox(PANEL_COLOR);
  focusindex = static_cast<std::int16_t>((focusindex + 1) % size);
  arr[focusindex].frameptr->framebox(FOCUS_COLOR);
}

}  // namespace quorimax
