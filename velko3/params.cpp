#include "params.h"

#include "globals.h"
#include "pc/graphics.h"
#include "screen.h"

namespace velko3 {

namespace {

// Half a bar is held to this many pixels, so that the bars' ends always fit
// a 16-bit integer, however far the window is zoomed in.
constexpr int MAXHALFBAR = 8000;

}  // namespace

void SHOWPARAMS() {
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::THICK_WIDTH);
  // Pixels per world unit: 1.4 is twice YOVERX, the window's height.
  const REAL DP = MAXY / (HALFX * 1.4);

  if (!MONOFLAG) pc::setcolor(1);
  INT D = FITINT(A * DP, MAXHALFBAR);
  INT YA = static_cast<INT>(MAXY / 2 + D);
  INT YB = static_cast<INT>(MAXY / 2 - D);
  INT X = 6;
  pc::line(X, YA, X, YB);

  if (!MONOFLAG) pc::setcolor(7);
  YA = YB;
  D = FITINT(OUTSIDE * B * DP, MAXHALFBAR);
  YB = static_cast<INT>(YA - 2 * D);
  X = 12;
  pc::line(X, YA, X, YB);

  if (!MONOFLAG) pc::setcolor(15);
  YA = static_cast<INT>(YA - D);
  D = FITINT(K * DP, MAXHALFBAR);
  X = 18;
  pc::line(X, YA - D, X, YA + D);

  pc::setcolor(COLOR);
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
}

}  // namespace velko3
