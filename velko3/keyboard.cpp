#include "keyboard.h"

#include <cmath>

#include "globals.h"
#include "inform.h"
#include "palette.h"
#include "params.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "pc/system.h"
#include "random.h"
#include "screen.h"

namespace velko3 {

namespace {

constexpr REAL RADIUSSTEP = 0.25;
// Keeps each of A, B, K well away from zero, since they are divided by.
void SHRINK(REAL& value) {
  const REAL size = std::fabs(value);
  if (size > RADIUSSTEP) value = value / size * (size - RADIUSSTEP);
}
void GROW(REAL& value) {
  const REAL size = std::fabs(value);
  value = value / size * (size + RADIUSSTEP);
}

// LENGTH and METALENGTH are words, and so are the counters that must get
// past them: a longer wait stops at 65534, one below the largest word,
// rather than wrapping round to a short one or reaching a value that
// COUNTER and METACOUNTER could never exceed.
constexpr unsigned LONGESTWAIT = 65534;
WORD ADDWORD(WORD value, unsigned amount) {
  const unsigned sum = value + amount;
  return static_cast<WORD>(sum > LONGESTWAIT ? LONGESTWAIT : sum);
}

void SHORTERCOLORS() { LENGTH = LENGTH > 1000 ? LENGTH - 1000 : LENGTH / 2 + 10; }
void LONGERCOLORS() { LENGTH = LENGTH < 500 ? LENGTH * 2 : ADDWORD(LENGTH, 1000); }
void FEWERCOLORS() { METALENGTH = METALENGTH > 60 ? METALENGTH - 60 : METALENGTH / 2 + 1; }
void MORECOLORS() { METALENGTH = METALENGTH < 60 ? METALENGTH * 2 : ADDWORD(METALENGTH, 60); }

void SHOWHELP() {
  pc::nosound();
  pc::restorecrtmode();
  INFORM();
  pc::setgraphmode(GMODE);
}

void TOGGLEMONO() {
  MONOFLAG = !MONOFLAG;
  if (MONOFLAG) {
    COLOR = MAXCOLOR;
    pc::setcolor(COLOR);
  }
}

void TOGGLESOUND() {
  SOUNDFLAG = !SOUNDFLAG;
  if (!SOUNDFLAG) pc::nosound();
}

void CLEARSCREEN() {
  pc::cleardevice();
  SHOWPARAMS();
}

struct KEYACTION {
  char key;
  void (*action)();
};

const KEYACTION KEYTABLE[] = {
    {'a', [] { SHRINK(A); }},
    {'A', [] { GROW(A); }},
    {'b', [] { SHRINK(B); }},
    {'B', [] { GROW(B); }},
    {'k', [] { SHRINK(K); }},
    {'K', [] { GROW(K); }},
    {'f', [] { TRIANGLEFLAG = !TRIANGLEFLAG; }},
    {'h', SHOWHELP},
    {'i', [] { OUTSIDE = -OUTSIDE; }},
    {'l', SHORTERCOLORS},
    {'L', LONGERCOLORS},
    {'m', FEWERCOLORS},
    {'M', MORECOLORS},
    {'t', [] { DT = DT / 2; }},
    {'T', [] { DT = DT * 2; }},
    {'p', CHANGEPALETTE},
    {'P', TOGGLEMONO},
    {'q', [] { EXITFLAG = true; }},
    {'Q', [] { EXITFLAG = true; }},
    {'r', RANDOMIZE},
    {'R', [] { RANDOMIZEFLAG = !RANDOMIZEFLAG; }},
    {'v', TOGGLESOUND},
    {'x', CLEARSCREEN},
    {'z', [] { HALFX = HALFX * 0.666; SETBOUNDS(); }},
    {'Z', [] { HALFX = HALFX * 1.5; SETBOUNDS(); }},
    {' ', [] { PAUSEFLAG = !PAUSEFLAG; }},
};

// The keys after which the picture simply goes on.
constexpr char KEEPGOING[] = {'v', 'p', ' ', 'x'};

// Whether the curve restarts after KEY (when not paused).
bool RESTARTS(char KEY) {
  for (char key : KEEPGOING) {
    if (key == KEY) return false;
  }
  return true;
}

}  // namespace

void RANDOMIZE() {
  // The order of the draws is part of the program: one seed, one sequence.
  A = RANDOMREAL() * 3.0 + 0.2;
  B = RANDOMREAL() * 2.0 + 0.2;
  K = RANDOMREAL() * 3.0 + 0.2;
  if (RANDOMBELOW(2) == 1) {
    DT = 0.2;
  } else {
    DT = RANDOMREAL() * 4.0;
  }
  if (RANDOMBELOW(2) == 1) OUTSIDE = -OUTSIDE;
}

void RESTART() {
  pc::cleardevice();
  T = 0.0;
  X = A + OUTSIDE * B - OUTSIDE * K;
  Y = 0.0;
  CONVERT(X, Y, PX, PY);
  OLDPX = OLDERPX = PX;
  OLDPY = OLDERPY = PY;
  SHOWPARAMS();
}

void READKEYBOARD(char PASSCHAR) {
  // One keyboard test per call: the machine paces the program by them.
  const bool waiting = pc::kbhit() != 0;
  if (!waiting && PASSCHAR == NOKEY) return;
  char KEY = PASSCHAR;
  if (waiting) {
    const char typed = static_cast<char>(pc::getch());
    if (PASSCHAR == NOKEY) KEY = typed;
  }
  for (const KEYACTION& entry : KEYTABLE) {
    if (entry.key == KEY) {
      entry.action();
      break;
    }
  }
  if (!RESTARTS(KEY) || PAUSEFLAG) return;
  RESTART();
}

}  // namespace velko3
