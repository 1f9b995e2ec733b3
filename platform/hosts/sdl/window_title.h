// The window's title: the program's name, what the host is doing (the pace
// when it is not the program's own, a recording and its time), and a note
// (a screenshot's or a recording's file) for a few seconds.
#pragma once

#include <SDL.h>

#include <string>

namespace pc::sdl {

class WindowTitle {
 public:
  // The first update() sets the title whatever the window was made with.
  explicit WindowTitle(std::string program_name) : name_(std::move(program_name)) {}

  void note(const std::string& text, double now);
  bool has_note() const { return !note_.empty(); }
  double note_until() const { return note_until_; }
  // Sets the title when it changed; `state` is what the host is doing (the
  // pace when it is not the program's own, a recording), empty for nothing.
  void update(SDL_Window* window, const std::string& state, double now);

 private:
  std::string name_;
  std::string shown_;
  std::string note_;
  double note_until_ = 0;
};

}  // namespace pc::sdl
