// The loop every interactive host runs inside the machine's calls to it.
//
// Keyboard polls are counted and, every pacer stride, held to the pace by
// a look at the clock; mouse reads look at the clock every kMouseStride
// reads. At such a look a frame is taken when one is due, at most once a
// frame interval: the host takes the input that has arrived and presents
// the screen. When the program is ahead of its pace the host sleeps, and
// when it waits for a key the host blocks on its events; a blocking wait
// is not running ahead, so the pace starts afresh after it. Buttons the
// program has not read yet are let go once it has.
//
// A host whose sleeps end as soon as input comes lets a program that is
// ahead sleep on to the next frame: the screen shows its progress a frame
// at a time anyway, and it wakes the host some sixty times a second
// instead of at every pacer check. While the speaker sounds the sleeps
// keep the pacer's finer steps, which the tones follow.
//
// The host supplies the clock, the waits and the frames (a Driver); what
// happens when is decided here.
#pragma once

#include <cstdint>

#include "mouse_buttons.h"
#include "pacer.h"

namespace pc::hostlib {

class HostLoop {
 public:
  // Mouse reads between looks at the clock: a program that reads only the
  // mouse for a while still gets its frames.
  static constexpr int kMouseStride = 4;

  class Driver {
   public:
    virtual double now_s() = 0;
    // A frame is due: take the input that has arrived and show the screen.
    virtual void frame(double now_s) = 0;
    // The program is ahead of its pace: wait until the deadline, taking
    // input meanwhile (a host that can calls frame_if_due as frames come
    // due, and one that sleeps to frames returns once input has come).
    virtual void sleep_until(double deadline_s) = 0;
    // The program waits for a key: take the input that has arrived and show
    // the screen, then wait until a key comes or the program is to close
    // (at once if a key is already there).
    virtual void wait_for_key() = 0;
    // Shows the screen if it changed, taking no input.
    virtual void present_if_changed() = 0;

   protected:
    ~Driver() = default;
  };

  // The pace starts at polls_per_second (or unthrottled) and is told
  // relative to the program's own.
  HostLoop(Driver& driver, int polls_per_second, bool unthrottled, int program_polls_per_second = 0);

  // The display's frame interval (a 60 Hz display's until said otherwise).
  void set_frame_seconds(double seconds) { frame_seconds_ = seconds; }
  // The host's sleeps end when input comes: they may last to the next frame.
  void set_sleep_to_frames(bool on) { sleep_to_frames_ = on; }

  // The machine's calls.
  void poll();
  void mouse_poll();
  void wait_for_input();

  // Takes a frame if one is due at now_s.
  void frame_if_due(double now_s);
  // The host has just given its display a frame of its own accord: the
  // next is due a frame interval from now.
  void frame_given(double now_s);
  double next_frame_s() const { return next_frame_s_; }
  // Keyboard polls since the start: the pace a host keeps, measured.
  std::uint64_t polls() const { return polls_counted_ + polls_since_check_; }

  Pacer& pacer() { return pacer_; }
  const Pacer& pacer() const { return pacer_; }
  MouseButtons& buttons() { return buttons_; }

 private:
  void check(double now_s);

  Driver& driver_;
  Pacer pacer_;
  MouseButtons buttons_;
  int poll_countdown_ = 1;
  std::uint64_t polls_since_check_ = 0;
  std::uint64_t polls_counted_ = 0;  // before the last check
  int mouse_countdown_ = 1;
  double next_frame_s_ = 0;
  double frame_seconds_ = 1.0 / 60;
  bool sleep_to_frames_ = false;
};

}  // namespace pc::hostlib
