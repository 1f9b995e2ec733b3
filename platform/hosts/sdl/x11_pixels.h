// The window's own pixels on X11, in memory shared with the X server, sent
// to it without waiting for an answer.
//
// SDL's window surface waits for the server after every update: a round
// trip a frame, its reply read back, and the process put to sleep and woken
// once more each frame for it. The wait keeps the server from reading
// pixels that the next frame has already changed. Here nothing is read
// back: the requests are flushed, and the server has nearly always taken
// them long before the next frame paints. One that has not would show, for
// a moment, part of that next frame early, and that frame's own update
// completes it: what any X window not held to a compositor's pace may show
// anyway. A new size, which lets the old memory go, needs no wait either:
// the server takes requests in order.
//
// The Xlib and shared memory calls come from the libraries SDL's X11
// driver has loaded, so the host links no X library of its own. Where the
// window is not on a local X server that shares memory, or its pixels are
// not 32-bit 0x00RRGGBB, it is not opened, and SDL's own surface is used.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace pc::sdl {

class X11Pixels {
 public:
  X11Pixels();
  ~X11Pixels();
  X11Pixels(const X11Pixels&) = delete;
  X11Pixels& operator=(const X11Pixels&) = delete;

  // Takes the window's connection and the way its pixels are laid out;
  // false where they cannot be shared as said above.
  bool open(SDL_Window* window);
  bool is_open() const;
  void close();

  // Pixels of the window's size: false when none can be had (then close()
  // and draw another way). After a new size nothing is shown in them yet.
  bool fit(int width, int height);
  std::uint32_t* pixels() const;
  int width() const;
  int height() const;
  int pitch() const;  // in pixels

  // Sends these rectangles of the pixels to the window, and sends the
  // requests on their way.
  void send(const SDL_Rect* rects, int count);

 private:
  struct Shared;
  std::unique_ptr<Shared> shared_;
};

}  // namespace pc::sdl
