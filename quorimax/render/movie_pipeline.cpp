#include "movie_pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace quorimax::render {

bool run_frames(const FramePlan& plan, const std::function<bool(int, IndexedPicture&)>& draw,
                const std::function<bool(int, IndexedPicture&)>& hand_on, std::atomic<bool>& stop) {
  const int ahead = std::max({1, plan.ahead, plan.workers});
  // A ring of finished frames, frame i in slot i % ahead.
  std::vector<IndexedPicture> ring(static_cast<std::size_t>(ahead));
  std::vector<bool> ready(static_cast<std::size_t>(ahead), false);
  std::mutex lock;
  std::condition_variable changed;
  int next_to_draw = 0, handed_on = 0;
  bool quit = false;  // the run is over

  auto work = [&] {
    IndexedPicture picture;
    for (;;) {
      int frame;
      {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] {
          return quit || stop.load() || next_to_draw >= plan.frames || next_to_draw < handed_on + ahead;
        });
        if (quit || stop.load() || next_to_draw >= plan.frames) {
          // A stop set by a signal wakes no one: whoever waits for the
          // frame this worker would have drawn next is told here.
          hold.unlock();
          changed.notify_all();
          return;
        }
        frame = next_to_draw++;
        // The slot's last frame was handed on: its memory is used again.
        std::swap(picture, ring[frame % ahead]);
      }
      const bool drawn = draw(frame, picture);
      {
        const std::lock_guard<std::mutex> hold(lock);
        if (!drawn) {
          stop = true;
        } else {
          std::swap(picture, ring[frame % ahead]);
          ready[frame % ahead] = true;
        }
      }
      changed.notify_all();
    }
  };

  const int n = std::clamp(plan.workers, 1, plan.frames);
  std::vector<std::thread> pool;
  pool.reserve(n);
  const auto end_all = [&] {
    {
      const std::lock_guard<std::mutex> hold(lock);
      quit = true;
    }
    changed.notify_all();
    for (std::thread& t : pool) t.join();
  };
  try {
    for (int i = 0; i < n; ++i) pool.emplace_back(work);
  } catch (const std::system_error&) {
    end_all();
    throw;
  }
  bool complete = true;
  for (int frame = 0; frame < plan.frames; ++frame) {
    IndexedPicture* picture;
    {
      std::unique_lock<std::mutex> hold(lock);
      changed.wait(hold, [&] { return stop.load() || ready[frame % ahead]; });
      if (stop.load()) {
        complete = false;
        break;
      }
      picture = &ring[frame % ahead];
    }
    // The slot is not touched by a worker until handed_on passes it.
    const bool taken = hand_on(frame, *picture);
    {
      const std::lock_guard<std::mutex> hold(lock);
      ready[frame % ahead] = false;
      ++handed_on;
      if (!taken) stop = true;
    }
    changed.notify_all();
    if (!taken) {
      complete = false;
      break;
    }
  }
  end_all();
  return complete && !stop.load();
}

}  // namespace quorimax::render
