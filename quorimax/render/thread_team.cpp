/*
 * Spreads one job over several threads, the caller's among them, and returns once they have all
 * ended.
 */
#include "thread_team.h"

#include <system_error>
#include <thread>
#include <vector>

namespace quorimax::render {

void run_team(int threads, const std::function<void(int part)>& part, const std::function<void()>& stop) {
  std::vector<std::thread> team;
  team.reserve(threads > 1 ? static_cast<std::size_t>(threads - 1) : 0);
  try {
    for (int t = 1; t < threads; ++t) team.emplace_back(part, t);
  } catch (const std::system_error&) {
    stop();
    // Destroying a std::thread that was not joined ends the program, so this comes before the
    // rethrow.
    for (std::thread& t : team) t.join();
    throw;
  }
  part(0);
  for (std::thread& t : team) t.join();
}

}  // namespace quorimax::render
