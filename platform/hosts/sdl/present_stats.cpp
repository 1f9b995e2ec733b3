/*
 * Measures each presented frame between begin and end, in elapsed time and in processor time of
 * the calling thread, so both must run on the same thread and in that order. end adds the results
 * to run totals, which report prints, and to interval figures that it prints and resets about once
 * a second. When switched off, the methods return without reading a clock.
 */
#include "present_stats.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace pc::sdl {
namespace {

double seconds_of(clockid_t clock) {
  timespec time{};
  clock_gettime(clock, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

}  // namespace

// Only the variable's presence counts, so an empty value switches the figures on too.
PresentStats::PresentStats() : on_(std::getenv("PC_SDL_STATS") != nullptr) {}

void PresentStats::begin() {
  if (!on_) return;
  started_ = seconds_of(CLOCK_MONOTONIC);
  started_cpu_ = seconds_of(CLOCK_THREAD_CPUTIME_ID);
}

void PresentStats::end(double now, std::uint64_t polls, int pace) {
  if (!on_) return;
  const double cpu = seconds_of(CLOCK_THREAD_CPUTIME_ID) - started_cpu_;
  presenting_s_ += seconds_of(CLOCK_MONOTONIC) - started_;
  presenting_cpu_s_ += cpu;
  if (++frames_ == 1) {
    // Wall-clock time, for comparing with when the process was started.
    std::fprintf(stderr, "sdl host: first frame at %.6f\n", seconds_of(CLOCK_REALTIME));
  }
  ++interval_frames_;
  interval_presenting_cpu_s_ += cpu;
  // Checked only when a frame ends, so an interval is at least a second and stretches while
  // nothing is drawn. Frames at 0.4, 0.9 and 1.3 s give one line, 3 frames in 1.300 s, and the
  // next interval starts at 1.3.
  if (now - interval_start_s_ < 1.0) return;
  const double process_cpu = seconds_of(CLOCK_PROCESS_CPUTIME_ID);
  std::fprintf(stderr, "sdl host second: %d frames in %.3f s; presenting %.4f s of %.4f s processor time",
               interval_frames_, now - interval_start_s_, interval_presenting_cpu_s_,
               process_cpu - interval_process_cpu_s_);
  if (pace > 0) {
    std::fprintf(stderr, "; %llu polls at a pace of %d a second",
                 static_cast<unsigned long long>(polls - interval_polls_), pace);
  }
  std::fputc('\n', stderr);
  // Updated even when the pace was not printed, so a later throttled interval counts only its own
  // polls.
  interval_polls_ = polls;
  interval_start_s_ = now;
  interval_process_cpu_s_ = process_cpu;
  interval_frames_ = 0;
  interval_presenting_cpu_s_ = 0;
}

// Wall-clock time, for comparing with when the key was sent.
void PresentStats::key_answered() const {
  if (on_) std::fprintf(stderr, "sdl host: key answered at %.6f\n", seconds_of(CLOCK_REALTIME));
}

void PresentStats::report(const std::string& renderer_name, double run_seconds) const {
  if (!on_) return;
  // This clock covers all threads of the process: 0.5 s presenting out of 2.0 s prints 25.0%.
  const double process_cpu_s = seconds_of(CLOCK_PROCESS_CPUTIME_ID);
  std::fprintf(stderr,
               "sdl host (%s): %llu frames in %.2f s; presenting %.3f s of the run, "
               "%.3f s of %.3f s processor time (%.1f%%)\n",
               renderer_name.c_str(), static_cast<unsigned long long>(frames_), run_seconds, presenting_s_,
               presenting_cpu_s_, process_cpu_s, process_cpu_s > 0 ? 100 * presenting_cpu_s_ / process_cpu_s : 0.0);
}

}  // namespace pc::sdl
