// The desktop's events turned into the machine's input: keys through the
// key map, the mouse mapped through the letterbox onto the mode's grid,
// buttons held until the program has read them, and the close button.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "key_map.h"
#include "mouse_buttons.h"

namespace pc::sdl {

class Video;

class Input {
 public:
  Input(Video& video, hostlib::MouseButtons& buttons) : video_(video), buttons_(buttons) {}

  // Hands one event to the machine; a host hotkey comes back for the host
  // to carry out (HostAction::none otherwise).
  HostAction handle(const SDL_Event& event, double now);
  // Mouse function 4 moved the pointer: the desktop's pointer goes there too.
  void follow_program_pointer();
  bool closing() const { return closing_; }
  // Counts the keys handed to the program.
  std::uint64_t keys_pushed() const { return keys_pushed_; }

 private:
  HostAction handle_key(const SDL_KeyboardEvent& key);
  void handle_text(const char* utf8);
  void handle_button(const SDL_MouseButtonEvent& button, double now);
  void move_mouse(int window_x, int window_y);

  Video& video_;
  KeyboardInput keyboard_;
  hostlib::MouseButtons& buttons_;
  std::uint64_t seen_warps_ = 0;
  std::uint64_t keys_pushed_ = 0;
  bool closing_ = false;
};

}  // namespace pc::sdl
