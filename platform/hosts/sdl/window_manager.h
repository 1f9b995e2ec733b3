// Whether a window manager looks after the window. Without one (a kiosk, a
// bare X server) asking for fullscreen does nothing, so the host covers the
// screen with the window itself.
#pragma once

#include <SDL.h>

namespace pc::sdl {

// True under a window manager or a Wayland compositor, and wherever it
// cannot be told; false on an X server that no window manager runs on.
bool window_manager_present(SDL_Window* window);

}  // namespace pc::sdl
