// The explorer as its start-up builds it, for the benchmarks of its passes.
#pragma once

#include <memory>
#include <vector>

#include "bench_machine.h"
#include "button.h"
#include "cursor.h"
#include "julia_array.h"
#include "pc/system.h"
#include "rcomplex.h"

namespace quorimax {

namespace bench {

enum class Layout { Grid, One };

// Parameters that give a connected, well-spread set for each degree.
inline void Choose(Julia& j, int degree) {
  j.Set_degree(degree);
  switch (degree) {
    case 2: j.c = Complex(-0.12, 0.75); break;
    case 3: j.c = Complex(0.1, 0.4); j.k = Complex(-0.3, 0.2); break;
    default: break;  // the quartic defaults
  }
}

// The explorer as its start-up builds it, on fixed parameters, warmed up for
// five seconds of program time (100 passes a second) so that the pictures
// and tables are past their first build-up.
class Explorer {
 public:
  Explorer(int degree, Layout layout) : grid(9) {
    bench::Machine& m = bench::machine();
    pc::srand15(7);
    Cursor::start = 0;
    cur = std::make_unique<Cursor>(m.display);
    grid.InstallDisplay(&m.display);
    buttons = std::make_unique<ButtonBox>(m.display);
    grid.Set_buttons(buttons.get());
    grid.Set_cursor(cur.get());
    grid.Locate(3, 3);
    for (int i = 0; i < grid.size; ++i) grid.arr[i].Set_degree(degree);
    // The grid spreads the other eight around its centre panel as a click
    // on a panel does.
    Choose(grid.arr[4], degree);
    grid.Normalize();
    grid.Reset();
    if (layout == Layout::One) grid.Set_count(1);
    buttons->Show();
    cur->Hidecursor();
    pc::set_mouse_position(50, 300);  // resting over the button strip
    for (int i = 0; i < 500; ++i) grid.Update();
  }

  // The panels the pass computes: all nine, or the focus panel alone.
  std::vector<Julia*> panels() {
    std::vector<Julia*> shown;
    if (grid.Get_oneflag()) {
      shown.push_back(&grid.arr[grid.focusindex]);
    } else {
      for (int i = 0; i < grid.size; ++i) shown.push_back(&grid.arr[i]);
    }
    return shown;
  }

  JuliaArray grid;
  std::unique_ptr<Cursor> cur;
  std::unique_ptr<ButtonBox> buttons;
};

}  // namespace bench

}  // namespace quorimax
