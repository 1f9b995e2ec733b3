// Waiting for the desktop's input without reading its connection.
//
// SDL's own wait with a timeout pumps the event queue before and after
// each wait, and each pump reads the X connection, several system calls
// that mostly find nothing. A program held to its pace sleeps hundreds of
// times a second and takes a frame sixty times a second, so the host looks
// at the connection itself: it sleeps until the X server has sent
// something or the time is up, and pumps only when something came. Where
// the window is not on X11 it falls back to SDL's wait, and every frame
// pumps.
#pragma once

#include <SDL.h>

namespace pc::sdl {

class EventWait {
 public:
  // Finds the window's X connection, if it has one, and from then on
  // notes SIGINT and SIGTERM, which SDL turns into a quit at its next pump.
  void open(SDL_Window* window);
  // Sleeps until input may have arrived or `seconds` have passed; true when
  // it may have (the caller then takes the events).
  bool wait(double seconds) const;
  // Whether a pump would find anything: events in SDL's or Xlib's queue,
  // the connection readable, a signal for SDL to answer, or no connection
  // to look at. `now` is the host's clock: a pump is due now and then anyway,
  // for what SDL does by itself (keeping the screensaver off, settling the
  // keyboard focus).
  bool pump_due(double now);

 private:
  void* display_ = nullptr;  // the X connection (a Display*), or null
  int fd_ = -1;
  bool skipping_ = false;  // pumps may be skipped: on X11, with signals noted
  double last_pump_s_ = -1e9;
};

}  // namespace pc::sdl
