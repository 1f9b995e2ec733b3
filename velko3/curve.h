// The curve and the drawing loop: one pass moves the tip by DT, draws,
// sounds, keeps the colour and randomisation cadence and reads a key.
#pragma once

#include <cstdint>

#include "globals.h"

namespace velko3 {

// The speaker pitch for a tip at (X, Y): proportional to its distance from
// the centre, 500 Hz at HALFX. Never more than MAXPITCH; 0 (which leaves the
// speaker as it was) when the distance is not a number.
inline constexpr unsigned MAXPITCH = 65535;
unsigned PITCH(REAL X, REAL Y);

// After how many steps a mono-mode curve is replaced: LENGTH x METALENGTH,
// formed in 32 bits, held where the 16-bit COUNTER can still pass it.
std::uint32_t MONOLIMIT();

// Steps 1 to 6 of a pass: advance T, place the tip, draw, shift the old
// points, sound.
void TRACE();
// Steps 7 and 8: the colour change every LENGTH steps and the new curve and
// palette every METALENGTH colours (or LENGTH x METALENGTH steps in mono).
void CADENCE();
// One whole pass of the drawing loop, including the key and the pause.
void DRAWSTEP();

}  // namespace velko3
