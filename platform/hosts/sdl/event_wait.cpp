#include "event_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <ctime>

namespace pc::sdl {
namespace {

// SDL's own housekeeping in a pump comes due within this: a focus it
// settles 200 ms after the desktop changed it, the screensaver it keeps
// off every 30 s.
constexpr double kHousekeepingSeconds = 0.25;

// SDL's handlers for SIGINT and SIGTERM set a flag its next pump turns into
// a quit; a pump skipped would leave the signal unanswered. Ours, chained
// before SDL's, notes that one came. SDL's handler puts itself back in
// place of ours, so the note is never taken back: from then on every frame
// pumps, as the program is ending anyway.
volatile std::sig_atomic_t signalled = 0;
struct sigaction sdl_int {}, sdl_term {};

void note_signal(int number) {
  signalled = 1;
  const struct sigaction& sdl = number == SIGINT ? sdl_int : sdl_term;
  if (sdl.sa_handler != SIG_DFL && sdl.sa_handler != SIG_IGN) sdl.sa_handler(number);
}

// Chains onto a plain handler of SDL's. A signal ignored, or left to end
// the process, needs no note; any other handler is left alone, and then
// every frame pumps.
bool chain(int number, struct sigaction& sdl) {
  if (sigaction(number, nullptr, &sdl) != 0 || (sdl.sa_flags & SA_SIGINFO)) return false;
  if (sdl.sa_handler == SIG_DFL || sdl.sa_handler == SIG_IGN || sdl.sa_handler == note_signal) return true;
  struct sigaction ours = sdl;
  ours.sa_handler = note_signal;
  return sigaction(number, &ours, nullptr) == 0;
}

}  // namespace

void EventWait::open(SDL_Window* window) {
  display_ = nullptr;
  fd_ = -1;
  skipping_ = false;
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  skipping_ = chain(SIGINT, sdl_int) && chain(SIGTERM, sdl_term);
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

bool EventWait::pump_due(double now) {
  if (!skipping_ || signalled || now - last_pump_s_ >= kHousekeepingSeconds ||
      SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
    last_pump_s_ = now;
    return true;
  }
#if defined(SDL_VIDEO_DRIVER_X11)
  // Xlib's own flush reads the connection too; what SDL asks of the
  // server (a new title, the pointer moved) it sends at once itself.
  pollfd connection{fd_, POLLIN, 0};
  if (QLength(static_cast<Display*>(display_)) > 0 || poll(&connection, 1, 0) != 0) {
    last_pump_s_ = now;
    return true;
  }
#endif
  return false;
}

}  // namespace pc::sdl
