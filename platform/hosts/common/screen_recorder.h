// Recording the screen into a GIF clip while a program runs.
//
// The host hands over every frame it presents; copying the screen is all
// the program's thread does, and the encoding runs on a thread of its own.
// No frame is ever dropped: when the encoder falls behind by a few dozen
// frames, handing over the next one waits for it, so memory stays bounded
// however long the recording runs.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "gif_clip.h"
#include "pc/host.h"

namespace pc::hostlib {

// The screen as the clip keeps it: graphics modes as they are, the text
// mode drawn in the 8x16 font.
void capture_frame(const ScreenView& view, IndexedFrame& frame);

class ScreenRecorder {
 public:
  static constexpr std::size_t kMaxQueuedFrames = 32;

  ScreenRecorder() = default;
  ~ScreenRecorder();
  ScreenRecorder(const ScreenRecorder&) = delete;
  ScreenRecorder& operator=(const ScreenRecorder&) = delete;

  // Starts a clip in path with the screen as it is now, at time_s on the
  // host's clock. False, with the reason, when the file cannot be made.
  // With next_name, the name is taken exclusively: an existing file is
  // refused, and one made meanwhile moves the clip on to next_name()'s.
  bool start(const std::string& path, const ScreenView& view, double time_s, std::string& error,
             std::function<std::string()> next_name = {});
  // The screen changed and is being shown at time_s.
  void add(const ScreenView& view, double time_s);
  // Ends the clip at time_s and waits until the file is complete.
  bool stop(double time_s, std::string& error);

  bool recording() const { return recording_; }
  // The name the last clip took (once stopped).
  const std::string& path() const { return clip_.path(); }
  double started_s() const { return start_s_; }

 private:
  struct Job {
    IndexedFrame frame;
    double time_s = 0;
    bool last = false;
  };
  void encode();

  GifClip clip_;
  bool recording_ = false;
  std::string path_;
  double start_s_ = 0;
  std::thread encoder_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> queue_;
  bool finished_ok_ = true;
  std::string finish_error_;
};

}  // namespace pc::hostlib
