// A movie's frames drawn on several threads at once and handed on in order
// to the one that encodes them, which works meanwhile: drawing and encoding
// overlap. At most `ahead` frames are drawn beyond the one being handed
// on, which bounds the frames held in memory.
#pragma once

#include <atomic>
#include <functional>

#include "movie_frame.h"

namespace quorimax::render {

struct FramePlan {
  int frames;
  int workers;  // frames drawn at once
  int ahead;    // at least workers
};

// draw(frame, picture) runs on the workers and returns false when stopped;
// hand_on(frame, picture) runs on the calling thread, frame after frame,
// and returning false stops the run. Setting stop (from anywhere, also a
// signal handler) ends the run soon; the workers set it themselves when a
// frame fails. True when every frame was handed on. Throws
// std::system_error when a worker cannot be started, once none runs.
bool run_frames(const FramePlan& plan, const std::function<bool(int, IndexedPicture&)>& draw,
                const std::function<bool(int, IndexedPicture&)>& hand_on, std::atomic<bool>& stop);

}  // namespace quorimax::render
