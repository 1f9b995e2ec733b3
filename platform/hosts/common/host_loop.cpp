#include "host_loop.h"

#include "pc/host.h"

namespace pc::hostlib {

HostLoop::HostLoop(Driver& driver, int polls_per_second, bool unthrottled, int program_polls_per_second)
    : driver_(driver), pacer_(polls_per_second, unthrottled, program_polls_per_second) {}

void HostLoop::poll() {
  ++polls_since_check_;
  if (--poll_countdown_ > 0) return;
  check(driver_.now_s());
}

// A clock check: pace the keyboard polls, then see whether a frame is due.
void HostLoop::check(double now_s) {
  const double sleep_s = pacer_.check(now_s, polls_since_check_);
  polls_counted_ += polls_since_check_;
  polls_since_check_ = 0;
  poll_countdown_ = pacer_.stride();
  buttons_.release_held(now_s);
  if (sleep_s > 0) {
    double deadline = now_s + sleep_s;
    if (sleep_to_frames_ && deadline < next_frame_s_ && speaker_frequency() == 0) deadline = next_frame_s_;
    driver_.sleep_until(deadline);
    return;
  }
  frame_if_due(now_s);
}

void HostLoop::mouse_poll() {
  if (buttons_.holding()) buttons_.release_held(driver_.now_s());
  if (--mouse_countdown_ > 0) return;
  mouse_countdown_ = kMouseStride;
  frame_if_due(driver_.now_s());
}

void HostLoop::frame_if_due(double now_s) {
  if (now_s < next_frame_s_) return;
  // Frames keep to their interval; after a stall they start afresh.
  next_frame_s_ += frame_seconds_;
  if (next_frame_s_ < now_s) next_frame_s_ = now_s + frame_seconds_;
  driver_.frame(now_s);
}

void HostLoop::frame_given(double now_s) { next_frame_s_ = now_s + frame_seconds_; }

void HostLoop::wait_for_input() {
  driver_.wait_for_key();
  const double now_s = driver_.now_s();
  buttons_.release_held(now_s);
  driver_.present_if_changed();
  // A blocking read is not running ahead of the pace.
  pacer_.restart(now_s);
  next_frame_s_ = now_s;
}

}  // namespace pc::hostlib
