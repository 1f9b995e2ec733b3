// A movie frame's few threads, started for one part of its drawing and
// joined at its end: part(0) runs on the calling thread, part(1) ..
// part(threads - 1) on threads of their own.
#pragma once

#include <functional>

namespace quorimax::render {

// Throws std::system_error when a thread cannot be started, once the ones
// started have ended: stop is set first, so that parts that look at it end
// soon.
void run_team(int threads, const std::function<void(int part)>& part, const std::function<void()>& stop);

}  // namespace quorimax::render
