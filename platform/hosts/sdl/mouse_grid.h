// The grid the mouse moves on in the mode now shown: the mode's pixels, or
// in text mode 640 x 200 (8 x 8 a cell), as the mouse driver reports it.
#pragma once

#include "letterbox.h"
#include "pc/host.h"

namespace pc::sdl {

inline hostlib::Point mouse_grid(const ScreenView& view) {
  if (view.kind == ScreenKind::Text) return hostlib::Point{640, 200};
  return hostlib::Point{view.width, view.height};
}

}  // namespace pc::sdl
