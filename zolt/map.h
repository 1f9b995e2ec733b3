// The trail map: one step of x' = x - h F(y), y' = y + h F(x), the triangle
// wave one of its flavors uses, and the mapping of world points to pixels.
#pragma once

#include "globals.h"

namespace zolt {

double saw(double x);
fpair move(fpair fp);
pair pixel(fpair fp);

}  // namespace zolt
