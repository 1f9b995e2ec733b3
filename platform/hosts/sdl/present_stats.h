// Figures for measuring what presenting costs, on stderr when PC_SDL_STATS
// is set: the moment of the first frame, a line a second while frames are
// shown (what a drawing program costs, free of start-up), and totals at
// the end.
#pragma once

#include <cstdint>
#include <string>

namespace pc::sdl {

class PresentStats {
 public:
  PresentStats();
  // Around one frame's presenting; `now` is the host's clock in seconds,
  // `polls` the program's keyboard polls so far, `pace` the polls a second
  // it is held to (0: unthrottled).
  void begin();
  void end(double now, std::uint64_t polls, int pace);
  // A frame has just shown the screen after the program took a key.
  void key_answered() const;
  void report(const std::string& renderer_name, double run_seconds) const;

 private:
  bool on_;
  double started_ = 0, started_cpu_ = 0;
  std::uint64_t frames_ = 0;
  double presenting_s_ = 0, presenting_cpu_s_ = 0;
  double interval_start_s_ = 0, interval_process_cpu_s_ = 0, interval_presenting_cpu_s_ = 0;
  int interval_frames_ = 0;
  std::uint64_t interval_polls_ = 0;
};

}  // namespace pc::sdl
