/*
 * Sets up a Julia's map and flock size, then reseeds and restarts it.
 */
#include "random_lock.h"

#include <mutex>

#include "julia.h"
#include "pc/system.h"

namespace quorimax::render {

void seeded_reset(Julia& j, unsigned seed) {
  static std::mutex generator;
  // Held across both calls: another seeding between them would change what Reset draws.
  const std::lock_guard<std::mutex> hold(generator);
  pc::srand15(seed);
  j.Reset(1);
}

void seeded_start(Julia& j, const JuliaParams& map, int points, unsigned seed) {
  j.degree = static_cast<std::int16_t>(map.degree);
  j.c = map.c;
  j.k = map.k;
  j.q = map.q;
  j.flockcount = static_cast<std::int16_t>(points);
  seeded_reset(j, seed);
}

}  // namespace quorimax::render
