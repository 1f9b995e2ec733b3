#include "curve.h"

#include <cmath>

#include "keyboard.h"
#include "palette.h"
#include "pc/graphics.h"
#include "pc/system.h"
#include "screen.h"

namespace velko3 {

unsigned PITCH(REAL X, REAL Y) {
  const REAL pitch_hz = 1000.0 / (HIX - LOX) * std::sqrt(X * X + Y * Y);
  if (!(pitch_hz >= 0.0)) return 0;
  // A tiny window could ask for more than the timer chip can divide down
  // to; hold the tone at the top instead of letting the number wrap.
  if (pitch_hz >= MAXPITCH) return MAXPITCH;
  return static_cast<unsigned>(pitch_hz);
}

std::uint32_t MONOLIMIT() {
  const std::uint32_t steps = static_cast<std::uint32_t>(LENGTH) * METALENGTH;
  // COUNTER is a word and tops out at 65535, so it must be able to get past
  // the limit: longer settings make a mono curve last 65535 steps.
  constexpr std::uint32_t highest = 65534;
  return steps < highest ? steps : highest;
}

void TRACE() {
  T = T + DT;
  const REAL R = A + OUTSIDE * B;
  // How far the rolling circle has turned about its own centre.
  const REAL SPIN = (R / B) * T;
  X = R * std::cos(T) - OUTSIDE * K * std::cos(SPIN);
  Y = R * std::sin(T) - K * std::sin(SPIN);
  CONVERT(X, Y, PX, PY);
  if (!TRIANGLEFLAG) {
    pc::line(OLDPX, OLDPY, PX, PY);
  } else {
    TRIANGLE[0] = {PX, PY};
    TRIANGLE[1] = {OLDPX, OLDPY};
    TRIANGLE[2] = {OLDERPX, OLDERPY};
    TRIANGLE[3] = {PX, PY};
    // fillpoly reads a flat array of coordinates; walking from one point's
    // member into the next point is not something C++ allows, so lay the
    // corners out as the array it wants.
    int corners[8];
    for (int i = 0; i < 4; ++i) {
      corners[2 * i] = TRIANGLE[i].x;
      corners[2 * i + 1] = TRIANGLE[i].y;
    }
    pc::fillpoly(4, corners);
  }
  OLDERPX = OLDPX;
  OLDERPY = OLDPY;
  OLDPX = PX;
  OLDPY = PY;
  if (SOUNDFLAG) pc::sound(PITCH(X, Y));
}

void CADENCE() {
  COUNTER = static_cast<WORD>(COUNTER + 1);
  if (COUNTER > LENGTH && !MONOFLAG) {
    // Both new colours come from the colour before the change: counting round
    // colours 1 to MAXCOLOR, the outline moves two on from it and the fill eight.
    pc::setfillstyle(pc::SOLID_FILL, ((COLOR + 7) % MAXCOLOR) + 1);
    COLOR = static_cast<INT>(((COLOR + 1) % MAXCOLOR) + 1);
    pc::setcolor(COLOR);
    COUNTER = 1;
    METACOUNTER = static_cast<WORD>(METACOUNTER + 1);
  }
  if (RANDOMIZEFLAG && (METACOUNTER > METALENGTH || (MONOFLAG && COUNTER > MONOLIMIT()))) {
    CHANGEPALETTE();
    READKEYBOARD('r');
    METACOUNTER = 1;
    COUNTER = 1;
  }
}

void DRAWSTEP() {
  TRACE();
  CADENCE();
  READKEYBOARD(NOKEY);
  // Paused, nothing is drawn; each call tests the keyboard once, and the
  // machine paces those tests, so the wait sleeps rather than spins.
  while (PAUSEFLAG) READKEYBOARD(NOKEY);
}

}  // namespace velko3
