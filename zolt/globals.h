// Zolt's whole state: plain global variables that every part of the
// program reads and writes, with the names, widths and start values the
// program has always had.
#pragma once

#include <cstdint>

#include "pc/graphics.h"

namespace zolt {

// A point of the plane in world coordinates.
struct fpair {
  double x, y;
};

// A pixel position.
struct pair {
  std::int16_t x, y;
};

// The seed ring holds this many trails; it is also `traillength`.
inline constexpr int RINGSIZE = 2000;

// The parameter set that a parameter file stores.
extern double alpha;               // frequency parameter of the map
extern double beta;                // exponent parameter of flavor 1
extern std::int16_t flavor;        // which variant of the map
extern double lox, hix;            // horizontal extent of the world window
extern double loy, hiy;            // vertical extent of the world window
extern double h;                   // step size of the map ("ds")
extern std::int16_t maxiteration;  // map steps per trail
extern std::int16_t steptype;      // seeding rule, 0 to 4

extern std::int16_t resolution;  // grid resolution of seeding rule 1
extern std::int32_t step;        // slot of the current trail in the ring
// Position along the current seed path. 32 bits wide: a grid of
// resolution 190 or more has more cells than a 16-bit counter can count.
extern std::int32_t screenstep;
extern std::int16_t traillength;  // trails kept on screen; never changed

// Flags (0 or 1).
extern std::int16_t showflag;   // the parameter screen is showing
extern std::int16_t spinflag;   // palette spinning on
extern std::int16_t exitflag;   // end the program
extern std::int16_t fullflag;   // the ring has wrapped at least once
extern std::int16_t eraseflag;  // each new trail erases the oldest
extern std::int16_t textflag;   // the screen is in text mode

// Graphics driver and mode: current, and as detected at start-up.
extern std::int16_t gdriver, gmode;
extern std::int16_t startgdriver, startgmode;
// Largest pixel x, largest pixel y, largest colour of the current mode.
extern std::int16_t maxx, maxy, maxcolor;

extern fpair memory[RINGSIZE];  // the seed ring

// What the screen code keeps between calls. Each first-call flag starts at
// 1; the palette copies are taken on a function's first call and never
// refreshed, even after a mode switch.
extern std::int16_t graphfirsttime;   // startgraphics: detect the hardware
extern std::int16_t randomfirsttime;  // randomizepalette: read randompal
extern pc::palettetype randompal;     // VGA colour numbers' DAC entries
// spinpalette keeps a flag for each path, so that a switch from VGA to EGA
// starts the EGA scroll from a full set of colours.
extern std::int16_t vgafirsttime, egafirsttime;
extern pc::palettetype spinpal;      // whose turn it is on the VGA
extern std::int16_t egapalette[16];  // the EGA colours 1 to 15

// Puts every global back to its start value (the hardware values to 0).
// The program itself starts from these values; tests that run the program's
// functions in one process use this between cases.
void initglobals();

}  // namespace zolt
