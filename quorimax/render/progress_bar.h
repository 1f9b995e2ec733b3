// Progress on the terminal: a bar with the share done and the time left,
// redrawn in place on stderr, only when stderr is a terminal.
#pragma once

#include <chrono>

namespace quorimax::render {

class ProgressBar {
 public:
  explicit ProgressBar(bool on_terminal);
  void show(double done);
  // Clears the bar's line so that the summary starts on a clean one.
  void finish();

 private:
  bool on_terminal_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace quorimax::render
