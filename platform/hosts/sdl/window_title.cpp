/*
 * Joins name, state and a short-lived note into one title, which reaches the window only through
 * update().
 */
#include "window_title.h"

namespace pc::sdl {
namespace {

constexpr double kNoteSeconds = 3.0;

}  // namespace

void WindowTitle::note(const std::string& text, double now) {
  note_ = text;
  note_until_ = now + kNoteSeconds;
}

void WindowTitle::update(SDL_Window* window, const std::string& state, double now) {
  if (!window) return;
  // A note made at 10.0 is dropped by the first update at 13.0 or later.
  if (!note_.empty() && now >= note_until_) note_.clear();
  std::string title = name_;
  if (!state.empty()) title += " - " + state;
  if (!note_.empty()) title += " - " + note_;
  if (title != shown_) {
    SDL_SetWindowTitle(window, title.c_str());
    shown_ = title;
  }
}

}  // namespace pc::sdl
