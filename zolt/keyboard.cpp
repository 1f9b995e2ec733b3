#include "keyboard.h"

#include <cmath>

#include "globals.h"
#include "help.h"
#include "params.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "screen.h"
#include "seeding.h"
#include "trail.h"

namespace zolt {

namespace {

// The largest step size and window bound, 2^1000: a seed drawn across such
// a window (a random count of up to 32767 times its width) or moved by such
// a step stays far below the largest double.
const double LIMIT = std::ldexp(1.0, 1000);

bool withinlimit(double v) { return std::isfinite(v) && std::fabs(v) <= LIMIT; }

// d and D: a step size that would fall to zero or grow past the limit
// keeps the value it had.
void scalestep(double factor) {
  const double next = h * factor;
  if (std::isnormal(next) && withinlimit(next)) h = next;
}

// i, I and m: a window whose bounds would pass the limit, or whose width or
// height would vanish, keeps the bounds it had. (A width of either sign is
// kept: only a parameter file can turn a window round.)
void setwindow(double newlox, double newhix, double newloy, double newhiy) {
  if (!withinlimit(newlox) || !withinlimit(newhix) || !withinlimit(newloy) || !withinlimit(newhiy)) return;
  if (!std::isnormal(newhix - newlox) || !std::isnormal(newhiy - newloy)) return;
  lox = newlox;
  hix = newhix;
  loy = newloy;
  hiy = newhiy;
}

// Help from graphics goes to the text screen; on the parameter screen,
// which is text already, the screen is only cleared.
void totext() {
  if (showflag == 0) {
    entertextmode();
  } else {
    pc::clrscr();
  }
}

void help() {
  totext();
  inform("zolt.hlp");
}

void morehelp() {
  totext();
  inform("zolt.inf");
  inform("zolt.hlp");
}

// l: while the parameter screen is already showing, its own loop redraws
// it after every key, so there is nothing more to do.
void parameterscreen() {
  if (showflag == 1) return;
  showflag = 1;
  entertextmode();
  showparams();
  entergraphmode();
}

// m: a random centre inside the window, same size; x is drawn before y.
void movewindow() {
  const double xcentre = randomx();
  const double xhalf = (hix - lox) / 2;
  const double ycentre = randomy();
  const double yhalf = (hiy - loy) / 2;
  setwindow(xcentre - xhalf, xcentre + xhalf, ycentre - yhalf, ycentre + yhalf);
}

// Enters `driver` in `mode`, or, when it is in use already, goes back to
// the driver and mode detected at start-up.
void togglegraphics(int driver, int mode) {
  if (gdriver == driver) {
    gdriver = startgdriver;
    gmode = startgmode;
  } else {
    gdriver = static_cast<std::int16_t>(driver);
    gmode = static_cast<std::int16_t>(mode);
  }
  startgraphics();
  textflag = 0;
}

// e: CGA and back, on EGA and VGA hardware.
void switchcga() {
  if (showflag == 1) return;
  if (startgdriver != pc::EGA && startgdriver != pc::VGA) return;
  togglegraphics(pc::CGA, pc::CGAC0);
}

// E: EGA and back, on VGA hardware.
void switchega() {
  if (showflag == 1) return;
  if (startgdriver != pc::VGA) return;
  togglegraphics(pc::EGA, pc::EGAHI);
}

void readfile() {
  entertextmode();
  readparams(pickaname());
}

void writefile() {
  entertextmode();
  writeparams(pickaname());
}

struct Command {
  int key;
  void (*action)();
  bool clears;  // ends in the clear-and-restart
};

const Command commands[] = {
    {13, [] { showflag = 0; }, false},
    {27, [] { exitflag = 1; }, false},
    {'q', [] { exitflag = 1; }, false},
    {'Q', [] { exitflag = 1; }, false},
    {'a', [] { alpha = alpha - 0.5; }, true},
    {'A', [] { alpha = alpha + 0.5; }, true},
    {'b', [] { beta = beta - 0.2; if (beta < 0.2) beta = 0.2; }, true},
    {'B', [] { beta = beta + 0.2; }, true},
    {'c', [] { step = 0; }, true},
    {'C', [] { lox = -20; hix = 20; loy = -16; hiy = 16; step = 0; }, true},
    {'d', [] { scalestep(0.5); }, false},
    {'D', [] { scalestep(2); }, false},
    {'e', switchcga, false},
    {'E', switchega, false},
    {'f', [] { flavor = 0; }, true},
    {'F', [] { flavor = 1; beta = 2.0; }, true},
    {'g', [] { flavor = 2; }, true},
    {'G', [] {
       int next = flavor < 2 ? 2 : flavor + 1;
       if (next > 16) next = 16;
       flavor = static_cast<std::int16_t>(next);
     }, true},
    {'h', help, true},
    {'H', morehelp, true},
    {'i', [] { setwindow(lox / 2, hix / 2, loy / 2, hiy / 2); }, true},
    {'I', [] { setwindow(lox * 2, hix * 2, loy * 2, hiy * 2); }, true},
    {'l', parameterscreen, true},
    {'m', movewindow, true},
    {'n', [] { if (maxiteration > 8) maxiteration = maxiteration / 2; }, false},
    {'N', [] { if (maxiteration < 0x4000) maxiteration = maxiteration * 2; }, false},
    {'p', randomizepalette, false},
    {'P', [] { spinflag = spinflag == 1 ? 0 : 1; }, false},
    {'r', readfile, true},
    {'s', [] { flavor = -1; step = 0; }, true},
    {'t', [] {
       steptype = steptype + 1;
       if (steptype == 1) resolution = 10;
       if (steptype > 4) steptype = 0;
       step = 0;
     }, true},
    {'u', [] { if (resolution > 10) resolution = resolution - 10; }, false},
    {'U', [] { if (resolution < maxy) resolution = resolution + 10; }, false},
    {'w', writefile, true},
};

}  // namespace

std::int16_t readkeyword() {
  int keyword = pc::getch();
  if (keyword == 0) keyword = pc::getch() + 256;
  return static_cast<std::int16_t>(keyword);
}

void docommand(std::int16_t keyword) {
  std::int16_t clearflag = 0;
  for (const Command& command : commands) {
    if (command.key != keyword) continue;
    command.action();
    if (command.clears) clearflag = 1;
    break;
  }
  // Back to an empty screen and an empty ring, except on the parameter
  // screen, which restarts the drawing only when it is left.
  if (clearflag == 1 && showflag == 0) {
    if (textflag == 1) {
      entergraphmode();
    } else {
      pc::cleardevice();
    }
    screenstep = 0;
    restartring();
  }
}

void checkkeyboard() {
  if (!pc::kbhit()) return;
  docommand(readkeyword());
}

}  // namespace zolt
