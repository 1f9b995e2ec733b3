// Velko3: epitrochoids and hypotrochoids, drawn as lines or filled
// triangles, with colour and curve changes on a regular cadence.
#include "curve.h"
#include "globals.h"
#include "inform.h"
#include "keyboard.h"
#include "palette.h"
#include "params.h"
#include "pc/graphics.h"
#include "pc/program.h"
#include "pc/system.h"
#include "screen.h"

// One keyboard test per drawn step, so this is also steps per second: a
// curve of 800 steps takes four seconds and a colour lasts a quarter.
// As a screensaver a key passes the help screen; the program's own
// randomisation brings a new curve every few seconds after that.
const pc::ProgramInfo program_info{"velko3", 200, {"\r", "", 0}, "", false};

int program_main() {
  using namespace velko3;
  pc::srand15(static_cast<unsigned>(pc::time_of_day()));
  HALFX = STARTHALFX;
  SETBOUNDS();
  STARTGRAPHICS();

  STARTVALUES();
  READKEYBOARD('r');

  pc::restorecrtmode();
  INFORM();
  pc::setgraphmode(GMODE);

  CHANGEPALETTE();
  COLOR = 1;
  pc::setcolor(1);
  pc::setfillstyle(pc::SOLID_FILL, 8);
  SHOWPARAMS();

  while (!EXITFLAG) DRAWSTEP();

  pc::nosound();
  pc::closegraph();
  return 0;
}
