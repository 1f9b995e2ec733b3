// The explorer's random numbers come from one generator of the machine; a
// panel's restart draws from it. Restarts on different threads take turns,
// each from a generator seeded for that restart alone, so a flock does not
// depend on which thread restarted it or when.
#pragma once

#include "julia_stream.h"

namespace quorimax::render {

// j.Reset(1) with the generator seeded from seed, under a lock.
void seeded_reset(Julia& j, unsigned seed);
// j set to the map with a flock of points, then seeded_reset: the one-panel
// restart that map's flock starts from.
void seeded_start(Julia& j, const JuliaParams& map, int points, unsigned seed);

}  // namespace quorimax::render
