#include "event_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace pc::sdl {

void EventWait::open(SDL_Window* window) {
  display_ = nullptr;
  fd_ = -1;
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  display_ = info.info.x11.display;
  fd_ = ConnectionNumber(info.info.x11.display);
#else
  (void)window;
#endif
}

bool EventWait::wait(double seconds) const {
  if (seconds <= 0) return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  if (fd_ < 0) {
    // SDL's wait takes no event out of the queue when given none.
    return SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(std::lround(seconds * 1000)))) != 0;
  }
  // Events already read from the connection (by a reply the host waited
  // for) wait in SDL's or Xlib's queue: the connection would stay quiet.
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (QLength(static_cast<Display*>(display_)) > 0) return true;
#endif
  const double whole = std::floor(seconds);
  const timespec timeout{static_cast<time_t>(whole), static_cast<long>((seconds - whole) * 1e9)};
  pollfd connection{fd_, POLLIN, 0};
  return ppoll(&connection, 1, &timeout, nullptr) != 0;
}

}  // namespace pc::sdl
