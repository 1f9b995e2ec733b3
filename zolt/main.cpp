// Zolt: fills the screen with trails of a two-parameter map of the plane.
#include "globals.h"
#include "keyboard.h"
#include "params.h"
#include "pc/console.h"
#include "pc/program.h"
#include "pc/system.h"
#include "screen.h"
#include "trail.h"

// Keyboard tests per second. The program tests the keyboard before every
// map step, so this is close to map steps per second: at 8000, about 160
// trails of 50 steps a second while the screen fills (full after some 13
// seconds), 80 once every trail also erases an old one, a palette colour
// spun every half second or so, a diagonal sweep or a sine wave every 4 to
// 8 seconds. Trails visibly come and go without turning into a blur.
// As a screensaver any key passes the title screen, and every 20 seconds
// comes a random window (m) or the next seeding rule (t), or a new palette.
// Started from the menu, its folder begins with the picture it starts with.
const pc::ProgramInfo program_info{"zolt", 8000, {"\r", "mtmp", 20}, "zolt.prm"};

namespace zolt {

namespace {

void titlescreen() {
  pc::clrscr();
  pc::printf("\n\n");
  pc::printf("        ZOLT  (from the Plane Wanderers collection of mathematical pictures)\n");
  pc::printf("\n");
  pc::printf("Trails of a two-parameter map of the plane, drawn a point at a time.\n");
  pc::printf("Made by the Plane Wanderers workshop; free to copy and to share,\n");
  pc::printf("as long as it is passed on whole and never sold.\n");
  pc::printf("\n");
  pc::printf("While running, press the H key for help, and SHIFT+H for more help.\n");
  pc::printf("\n");
  pc::printf("PRESS ENTER TO BEGIN!\n");
  pc::printf("\n");
}

}  // namespace

int main() {
  readparams("zolt.prm", Source::Shipped);
  pc::srand15(static_cast<unsigned>(pc::time_of_day()));
  titlescreen();
  readkeyword();  // any key starts, not only Enter; an extended key whole
  startgraphics();
  textflag = 0;
  while (exitflag == 0) {
    trail();
    checkkeyboard();
  }
  entertextmode();
  return 0;
}

}  // namespace zolt

int program_main() { return zolt::main(); }
