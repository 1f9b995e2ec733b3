// The program's whole state. Velko3 is written as plain procedures over
// global variables; the names and kinds are the program's own.
#pragma once

#include <cstdint>

namespace velko3 {

// The kinds the program was written with: 16-bit integers, 16-bit unsigned
// words, reals (double precision is plenty for the 6-byte reals the program
// was written with) and one-byte flags.
using INT = std::int16_t;
using WORD = std::uint16_t;
using REAL = double;
using FLAG = bool;

struct POINTTYPE {
  int x, y;
};

// The window's height-to-width ratio.
inline constexpr REAL YOVERX = 0.7;

extern INT GDRIVER, GMODE;
extern INT MAXX, MAXY, MAXCOLOR;
extern REAL HALFX;
extern REAL LOX, HIX, LOY, HIY;
extern REAL A, B, K;
extern REAL OUTSIDE;
extern REAL T, DT;
extern REAL X, Y;
extern INT PX, PY;
extern INT OLDPX, OLDPY, OLDERPX, OLDERPY;
extern POINTTYPE TRIANGLE[4];
extern INT COLOR;
extern WORD COUNTER, LENGTH, METACOUNTER, METALENGTH;
extern FLAG TRIANGLEFLAG, RANDOMIZEFLAG, MONOFLAG, PAUSEFLAG, SOUNDFLAG, EXITFLAG;

// The window's half width the program starts with (and INITGLOBALS sets).
inline constexpr REAL STARTHALFX = 7.0;

// Gives the drawing state its start values, once graphics is up: the curve
// at its start, the colour cadence at its first step, triangles and
// automatic randomisation on, mono, pause, sound and exit off.
void STARTVALUES();

// Puts every variable back to its start value (STARTHALFX, COLOR 1 and
// those of STARTVALUES); zero for what comes from the hardware or chance.
void INITGLOBALS();

}  // namespace velko3
