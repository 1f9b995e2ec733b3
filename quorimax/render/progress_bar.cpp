/*
 * Draws a one-line bar on stderr and rewrites it in place with a carriage return, at most once per
 * kRedrawEvery until the work is done. The time left is projected from the elapsed time and the
 * share done. finish() blanks the last line drawn, and does nothing when no line is up.
 */
#include "progress_bar.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace quorimax::render {

namespace {

constexpr int kBarWidth = 40;
constexpr auto kRedrawEvery = std::chrono::milliseconds(200);

std::string clock_text(double seconds) {
  const long s = static_cast<long>(seconds + 0.5);
  char text[32];
  if (s >= 3600) std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

}  // namespace

// last_ starts one whole interval in the past, so the first show() draws at once.
ProgressBar::ProgressBar(bool on_terminal)
    : on_terminal_(on_terminal), start_(std::chrono::steady_clock::now()), last_(start_ - kRedrawEvery) {}

void ProgressBar::show(double done) { show(done, ""); }

void ProgressBar::show(double done, const std::string& note) {
  if (!on_terminal_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_ < kRedrawEvery && done < 1.0) return;
  last_ = now;
  done = std::clamp(done, 0.0, 1.0);
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  const int filled = static_cast<int>(done * kBarWidth);
  const std::string bar = std::string(filled, '#') + std::string(kBarWidth - filled, '.');
  // A quarter done after 30 s gives 30 * 0.75 / 0.25 = 90 s, shown as 1:30 left.
  const std::string left = done > 0.0 ? clock_text(elapsed * (1.0 - done) / done) + " left" : "estimating";
  line_width_ = std::fprintf(stderr, "\r[%s] %3d%%  %-16s%s", bar.c_str(), static_cast<int>(done * 100.0), left.c_str(),
                             note.c_str());
  std::fflush(stderr);
  drawn_ = true;
}

void ProgressBar::finish() {
  if (!drawn_) return;
  // line_width_ counts the leading return, which takes no column, hence the one less.
  std::fprintf(stderr, "\r%*s\r", std::max(kBarWidth + 26, line_width_ - 1), "");
  std::fflush(stderr);
  drawn_ = false;
}

}  // namespace quorimax::render
