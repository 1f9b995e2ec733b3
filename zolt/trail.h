// Drawing: one trail per call, and the erasure of the trail drawn 2000
// trails earlier once the ring is full.
#pragma once

#include <cstdint>

#include "globals.h"

namespace zolt {

// Plots pixel p in colour `color`; pixels off the screen are left out.
void show(pair p, std::int16_t color);
void trail();
// Empties the seed ring: the next trail takes slot 0, and none is erased
// until the ring has filled again.
void restartring();

}  // namespace zolt
