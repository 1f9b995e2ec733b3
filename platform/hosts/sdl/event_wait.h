// Waiting for the desktop's input without reading its connection.
//
// SDL's own wait with a timeout pumps the event queue before and after
// each wait, and each pump reads the X connection, several system calls
// that mostly find nothing. A program held to its pace sleeps hundreds of
// times a second, so the host waits on the connection itself: it sleeps
// until the X server has sent something or the time is up, and only then
// pumps. Where the window is not on X11 it falls back to SDL's wait.
#pragma once

#include <SDL.h>

namespace pc::sdl {

class EventWait {
 public:
  // Finds the window's X connection, if it has one.
  void open(SDL_Window* window);
  // Sleeps until input may have arrived or `seconds` have passed; true when
  // it may have (the caller then takes the events).
  bool wait(double seconds) const;

 private:
  void* display_ = nullptr;  // the X connection (a Display*), or null
  int fd_ = -1;
};

}  // namespace pc::sdl
