// The graphics screen: start-up and mode switches, and the two palette
// effects (a whole new palette, and the slow spin while trails are drawn).
#pragma once

namespace zolt {

// Enters graphics in `gdriver`, `gmode` and refreshes maxx, maxy, maxcolor.
// The first call detects the hardware, and ends the program with status 1
// when there is none.
void startgraphics();
// Text mode, and graphics again in `gmode` (which clears the screen), each
// with `textflag` kept in step, since the clear-and-restart reads it.
void entertextmode();
void entergraphmode();
// Colours 1 to 15 get new random colours (VGA, EGA); on CGA, the next mode.
void randomizepalette();
// One colour at a time: VGA recolours one entry, EGA scrolls by one.
void spinpalette();

}  // namespace zolt
