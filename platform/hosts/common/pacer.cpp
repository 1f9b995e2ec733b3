#include "pacer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pc::hostlib {
namespace {

// Clock checks aim at this spacing of the program's own running time.
constexpr double kCheckTooClose = 0.0002;
constexpr double kCheckTooFar = 0.001;
constexpr int kMaxStride = 1 << 16;

}  // namespace

Pacer::Pacer(int start_polls_per_second, bool unthrottled, int program_polls_per_second)
    : default_polls_(std::max(1, start_polls_per_second)),
      program_polls_(program_polls_per_second > 0 ? program_polls_per_second : default_polls_),
      polls_per_second_(default_polls_) {
  while (unthrottled && !unthrottled_) faster();
}

void Pacer::set_pace_from_exponent() {
  const double pace = std::ldexp(static_cast<double>(default_polls_), exponent_);
  unthrottled_ = pace > kMaxPolls;
  polls_per_second_ = static_cast<int>(std::clamp(pace, 1.0, static_cast<double>(kMaxPolls)));
  started_ = false;
}

void Pacer::slower() {
  if (polls_per_second_ <= 1 && !unthrottled_) return;
  if (unthrottled_) {
    // Back to the fastest paced step.
    while (std::ldexp(static_cast<double>(default_polls_), exponent_) > kMaxPolls) --exponent_;
  } else {
    --exponent_;
  }
  set_pace_from_exponent();
}

void Pacer::faster() {
  if (unthrottled_) return;
  ++exponent_;
  set_pace_from_exponent();
}

std::string Pacer::describe() const {
  if (unthrottled_) return "unthrottled";
  if (polls_per_second_ == program_polls_) return "";
  // A whole factor as it is, any other to three figures: x2, /40, x1.5.
  const bool faster = polls_per_second_ > program_polls_;
  const double factor = faster ? static_cast<double>(polls_per_second_) / program_polls_
                               : static_cast<double>(program_polls_) / polls_per_second_;
  char figures[32];
  const bool whole = std::fabs(factor - std::round(factor)) < 1e-9 || factor >= 100;
  std::snprintf(figures, sizeof figures, whole ? "%.0f" : "%.3g", factor);
  // Appended piece by piece: g++ 12 misreads "literal" + std::string&& at -O3
  // as an overlapping copy.
  std::string text = faster ? "pace x" : "pace /";
  text += figures;
  text += " (";
  text += std::to_string(polls_per_second_);
  text += " polls/s)";
  return text;
}

void Pacer::restart(double now_s) {
  started_ = true;
  schedule_start_s_ = now_s;
  last_check_s_ = now_s;
  scheduled_polls_ = 0;
}

double Pacer::check(double now_s, std::uint64_t polls) {
  if (!started_) restart(now_s);
  const double since_last = now_s - last_check_s_;
  last_check_s_ = now_s;
  // A paced program must not run more than a couple of milliseconds of
  // polls between checks, or it would move in visible jerks.
  const int stride_cap =
      unthrottled_ ? kMaxStride
                   : std::clamp(static_cast<int>(polls_per_second_ * kMinSleepSeconds), 1, kMaxStride);
  if (since_last < kCheckTooClose) {
    stride_ = std::min(stride_ * 2, stride_cap);
  } else if (since_last > kCheckTooFar) {
    stride_ = std::max(stride_ / 2, 1);
  }
  stride_ = std::min(stride_, stride_cap);
  if (unthrottled_) return 0;

  scheduled_polls_ += polls;
  const double due_s = schedule_start_s_ + static_cast<double>(scheduled_polls_) / polls_per_second_;
  if (now_s - due_s > kMaxLagSeconds) {
    restart(now_s);
    return 0;
  }
  const double ahead_s = due_s - now_s;
  return ahead_s >= kMinSleepSeconds ? ahead_s : 0;
}

}  // namespace pc::hostlib
