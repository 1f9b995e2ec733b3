// Pacing a program by its keyboard tests.
//
// The programs poll the keyboard between drawing steps and were tuned for
// machines thousands of times slower than ours, so the host lets at most
// `pace` polls pass per second and sleeps the rest. Reading the clock at
// every poll would cost more than a fast program's step, so the clock is
// read every `stride` polls, with the stride grown while checks come too
// close together and shrunk when they come far apart. The schedule is
// cumulative (poll n is due at start + n / pace), so short sleeps that get
// skipped are made up by the next one, and it starts afresh after a stall
// instead of letting the program race to catch up. Pure: the caller passes
// the time in.
#pragma once

#include <cstdint>
#include <string>

namespace pc::hostlib {

class Pacer {
 public:
  // The pace is the program's default times 2^exponent; exponents above
  // this many steps up mean unthrottled, and the pace never falls below
  // one poll a second.
  static constexpr int kMaxPolls = 1 << 20;

  // Unthrottled (--pace max) starts at the end of the pace steps, so
  // slower() comes back down them from there. The steps go from the pace
  // the run starts at; the program's own (the start pace when 0) is what
  // describe() measures them by.
  explicit Pacer(int start_polls_per_second, bool unthrottled = false, int program_polls_per_second = 0);

  void slower();
  void faster();
  bool unthrottled() const { return unthrottled_; }
  int polls_per_second() const { return polls_per_second_; }
  // For the window title: empty at the program's own pace, otherwise for
  // example "pace x4 (1200 polls/s)", "pace /40 (200 polls/s)" (relative
  // to the program's own pace, wherever the pace came from) or
  // "unthrottled".
  std::string describe() const;

  // How many polls to let pass before the next clock check.
  int stride() const { return stride_; }

  // A clock check after `polls` more polls, at `now_s` seconds. Returns how
  // long to sleep, in seconds (0 when the program is not ahead by at least
  // `min_sleep_s`).
  double check(double now_s, std::uint64_t polls);

  // Starts the schedule afresh from now (after a blocking wait, a pace
  // change, or a long stall).
  void restart(double now_s);

  static constexpr double kMinSleepSeconds = 0.002;
  // Falling behind by more than this restarts the schedule.
  static constexpr double kMaxLagSeconds = 0.1;

 private:
  void set_pace_from_exponent();

  int default_polls_;  // the start pace, exponent 0
  int program_polls_;
  int exponent_ = 0;
  int polls_per_second_;
  bool unthrottled_ = false;
  int stride_ = 1;
  bool started_ = false;
  double schedule_start_s_ = 0;
  double last_check_s_ = 0;
  std::uint64_t scheduled_polls_ = 0;
};

}  // namespace pc::hostlib
