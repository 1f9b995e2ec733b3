// Graphics start-up, the world window and the world-to-pixel mapping.
#pragma once

#include "globals.h"

namespace velko3 {

// Detects the adapter and enters its graphics mode (CGA in its 320 x 200
// four-colour mode); sets MAXX, MAXY, MAXCOLOR. Without graphics hardware
// the program ends here with status 0.
void STARTGRAPHICS();

// Derives the world window, centred on the fixed circle, from HALFX.
void SETBOUNDS();

// Maps a world point to a pixel (world y grows upward).
void CONVERT(REAL X, REAL Y, INT& PX, INT& PY);

// Pixel coordinates far off the screen are held to this distance so that
// they always fit a 16-bit integer and the drawing arithmetic done with them.
inline constexpr INT FARPIXEL = 32000;

// trunc(value) held to [-limit, limit]; a value that is not a number at all
// goes to -limit, off the screen.
INT FITINT(REAL value, INT limit);

}  // namespace velko3
