/*
 * Records screens into a clip with two threads: the caller's copies each frame into a bounded
 * queue, and the encoder's takes them out in order and writes them. One mutex and one condition
 * variable guard the queue for both sides. A clip runs from start through add to stop, which
 * queues an end mark and joins the encoder before reading its result.
 */
#include "screen_recorder.h"

#include "screen_image.h"

namespace pc::hostlib {

void capture_frame(const ScreenView& view, IndexedFrame& frame) {
  if (view.kind != ScreenKind::Text) {
    frame.width = view.width;
    frame.height = view.height;
    const std::size_t count = static_cast<std::size_t>(view.width) * view.height;
    if (view.pixels) frame.pixels.assign(view.pixels, view.pixels + count);
    else frame.pixels.assign(count, 0);
    frame.rgb.assign(view.rgb, view.rgb + view.colour_count);
    return;
  }
  frame.width = image_width(view);
  frame.height = image_height(view);
  render_text_colours(view, frame.pixels, TextCursor::omitted);
  frame.rgb.assign(view.rgb, view.rgb + 16);
}

// A joinable std::thread must not be destroyed, so a running clip is stopped here; its end mark
// carries time 0.
ScreenRecorder::~ScreenRecorder() {
  std::string ignored;
  if (recording_) stop(start_s_, ignored);
}

bool ScreenRecorder::start(const std::string& path, const ScreenView& view, double time_s, std::string& error,
                           std::function<std::string()> next_name) {
  if (recording_ && !stop(time_s, error)) return false;
  const bool exclusive = static_cast<bool>(next_name);
  clip_.on_taken(std::move(next_name));
  if (!clip_.open(path, error, exclusive ? writer::Existing::keep : writer::Existing::replace)) return false;
  path_ = path;
  start_s_ = time_s;
  recording_ = true;
  finished_ok_ = true;
  finish_error_.clear();
  // The result fields are set before the thread starts, since the encoder reads and writes them
  // without the lock.
  encoder_ = std::thread(&ScreenRecorder::encode, this);
  add(view, time_s);
  return true;
}

void ScreenRecorder::add(const ScreenView& view, double time_s) {
  if (!recording_) return;
  Job job;
  capture_frame(view, job.frame);
  job.time_s = time_s - start_s_;
  std::unique_lock<std::mutex> lock(mutex_);
  // Blocks while 32 frames wait, until the encoder takes one.
  changed_.wait(lock, [this] { return queue_.size() < kMaxQueuedFrames; });
  queue_.push_back(std::move(job));
  changed_.notify_all();
}

bool ScreenRecorder::stop(double time_s, std::string& error) {
  if (!recording_) {
    error = "not recording";
    return false;
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    Job last;
    last.time_s = time_s - start_s_;
    last.last = true;
    // The end mark does not wait for room, so the queue can briefly hold one job more than the
    // limit.
    queue_.push_back(std::move(last));
    changed_.notify_all();
  }
  // After the join the encoder's writes to the result fields are visible here without locking.
  encoder_.join();
  recording_ = false;
  if (finished_ok_) return true;
  // A clip that could not be completed takes no name (the file writer's
  // rule): an old file of the name stays as it was.
  error = finish_error_;
  return false;
}

void ScreenRecorder::encode() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !queue_.empty(); });
      job = std::move(queue_.front());
      queue_.pop_front();
      changed_.notify_all();
    }
    // The lock is released by now, so encoding does not hold up the caller. An earlier failure's
    // message is kept over one from finish.
    if (job.last) {
      std::string error;
      const bool ok = clip_.finish(job.time_s, error);
      if (finished_ok_ && !ok) finish_error_ = error;
      finished_ok_ = finished_ok_ && ok;
      return;
    }
    // After a failed write the loop goes on emptying the queue without encoding; otherwise add
    // would block for good once it filled.
    if (finished_ok_ && !clip_.add(std::move(job.frame), job.time_s)) {
      finished_ok_ = false;
      finish_error_ = "could not write " + path_;
    }
  }
}

}  // namespace pc::hostlib
