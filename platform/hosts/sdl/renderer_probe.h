// Whether a graphics card draws here, found out without keeping a software
// OpenGL driver in this process.
//
// Creating an OpenGL renderer just to look at it loads the driver with its
// compiler and threads, and they stay after the renderer is gone (some
// 50 MB where the processor draws OpenGL). So the look is taken in a
// short-lived child process, and only where a graphics device exists at
// all: without a render node nothing but a software driver could answer.
#pragma once

#include <sys/types.h>

namespace pc::sdl {

enum class RendererChoice {
  card,       // an accelerated renderer that a graphics card draws
  processor,  // no card: present on the processor, into the window's own pixels
  as_asked,   // SDL_RENDER_DRIVER is set: take the renderer it names
};

// Decides before SDL is initialised in this process (the child must not
// share its connection to the display). Waits for the child at most
// `timeout_ms`; a child that fails or takes longer counts as no card.
RendererChoice choose_renderer(int timeout_ms = 3000);

}  // namespace pc::sdl
