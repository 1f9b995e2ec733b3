#include "random_lock.h"

#include <mutex>

#include "julia.h"
#include "pc/system.h"

namespace quorimax::render {

void Seeded_reset(Julia& j, unsigned seed) {
  static std::mutex generator;
  const std::lock_guard<std::mutex> hold(generator);
  pc::srand15(seed);
  j.Reset(1);
}

}  // namespace quorimax::render
