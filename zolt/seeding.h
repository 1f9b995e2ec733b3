// Where trails start: random values from the run-time generator, random
// points of the window, and the five seeding rules of startfp().
#pragma once

#include <cstdint>

#include "globals.h"

namespace zolt {

// 0 .. n-1 from one fresh 15-bit random value.
std::int16_t randomint(std::int16_t n);
double randomx();  // a random world x of the window, just below hix at most
double randomy();
fpair randompoint();  // x drawn first, then y
fpair grid();         // the grid point of ring slot `step` at `resolution`

// The next seed by `steptype`, advancing the seed path (and on the path's
// end, the automatic parameter changes of rules 1 and 2).
fpair startfp();

}  // namespace zolt
