// The explorer's random numbers come from one generator of the machine; a
// panel's restart draws from it. Restarts of tiles on different threads take
// turns, each from a generator seeded for that tile alone, so a tile's
// flock does not depend on which thread restarted it or when.
#pragma once

namespace quorimax {
class Julia;
}  // namespace quorimax

namespace quorimax::render {

// j.Reset(1) with the generator seeded from seed, under a lock.
void Seeded_reset(Julia& j, unsigned seed);

}  // namespace quorimax::render
