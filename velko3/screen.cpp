#include "screen.h"

#include <cmath>

#include "pc/console.h"
#include "pc/graphics.h"
#include "pc/system.h"

namespace velko3 {

void STARTGRAPHICS() {
  int driver = 0;
  int mode = 0;
  pc::detectgraph(&driver, &mode);
  if (driver < 0) {
    pc::printf("No graphics hardware detected.\n");
    pc::exit(0);
  }
  if (pc::registerbgidriver(pc::EGAVGA_driver) < 0) pc::printf("No EGAVGA driver found.\n");
  if (pc::registerbgidriver(pc::CGA_driver) < 0) pc::printf("No CGA driver found.\n");
  if (driver == pc::CGA) mode = pc::CGAC0;  // 320 x 200, four colours
  // The result is not examined: detection has already said what works.
  pc::initgraph(&driver, &mode, "");
  GDRIVER = static_cast<INT>(driver);
  GMODE = static_cast<INT>(mode);
  MAXX = static_cast<INT>(pc::getmaxx());
  MAXY = static_cast<INT>(pc::getmaxy());
  MAXCOLOR = static_cast<INT>(pc::getmaxcolor());
}

void SETBOUNDS() {
  HIX = HALFX;
  HIY = HIX * YOVERX;
  LOX = -HIX;
  LOY = -HIY;
}

INT FITINT(REAL value, INT limit) {
  if (!(value > -limit)) return static_cast<INT>(-limit);  // also catches NaN
  if (value > limit) return limit;
  return static_cast<INT>(std::trunc(value));
}

void CONVERT(REAL X, REAL Y, INT& PX, INT& PY) {
  // A tip far outside the window (a zoomed-in view, a huge step) must not be
  // converted to an integer it does not fit: hold it just off the screen.
  PX = FITINT((X - LOX) * MAXX / (HIX - LOX), FARPIXEL);
  PY = FITINT((HIY - Y) * MAXY / (HIY - LOY), FARPIXEL);
}

}  // namespace velko3
