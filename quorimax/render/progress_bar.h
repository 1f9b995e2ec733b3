// Progress on the terminal: a bar with the share done and the time left,
// redrawn in place on stderr, only when stderr is a terminal.
#pragma once

#include <chrono>
#include <string>

namespace quorimax::render {

class ProgressBar {
 public:
  explicit ProgressBar(bool on_terminal);
  void show(double done);
  // The same with a note after the time left, such as the frames done.
  void show(double done, const std::string& note);
  // Clears the bar's line so that the summary starts on a clean one.
  void finish();

 private:
  bool on_terminal_;
  bool drawn_ = false;
  int line_width_ = 0;  // characters of the last line drawn, its return among them
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace quorimax::render
