// The window's icon: the program's installed icon (the build's, in a build
// tree), the same picture the desktop's menu shows.
#pragma once

#include <SDL.h>

#include <string>

namespace pc::sdl {

// Leaves the desktop's own icon where the program has none.
void set_window_icon(SDL_Window* window, const std::string& program_name);

}  // namespace pc::sdl
