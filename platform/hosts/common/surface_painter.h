// The picture as a window's own pixels show it: scaled nearest-neighbour
// into its 4:3 box (each window pixel takes the picture pixel a click there
// hits, window_to_grid), and kept up to date by drawing only the picture
// pixels whose colour changed. What a frame costs follows what changed.
#pragma once

#include <cstdint>
#include <vector>

#include "letterbox.h"

namespace pc::hostlib {

class SurfacePainter {
 public:
  // Where the picture goes in the surface. True when that differs from
  // before: then nothing shown is known and everything must be painted.
  bool layout(Box box, int picture_width, int picture_height);

  // Paints the picture pixels of `part` (picture pixels, clipped) that
  // differ from what the surface shows, or all of them when `force` (the
  // surface holds something else there, such as the pointer). `picture`
  // holds the whole picture, rows picture_width apart; `surface` is the
  // surface's first pixel, rows `pitch` pixels apart. Returns the surface
  // pixels painted, as one box (empty width when none).
  Box paint(const std::vector<std::uint32_t>& picture, Box part, bool force, std::uint32_t* surface, int pitch);

  // Graphics modes, where a picture pixel is a colour number: the palette
  // for this frame's paints (a colour that changed since the last frame
  // repaints its pixels). Once a frame, before painting.
  void set_palette(const std::uint32_t rgb[256]);
  // As paint(), from the colour numbers (rows picture_width apart) through
  // the palette. Far cheaper where little changed: one byte a pixel to
  // compare, and the screen's own bytes are the ones just written.
  Box paint_indexed(const std::uint8_t* pixels, Box part, bool force, std::uint32_t* surface, int pitch);

  // Starts fetching into the cache what paint_indexed() will compare for
  // `part`: asked for every part of a frame before any is painted, the
  // many scattered rows arrive together instead of one after another.
  void prefetch_indexed(const std::uint8_t* pixels, Box part) const;

  // The surface pixels that show the picture pixels of `part`.
  Box area(Box part) const;

 private:
  Box box_{0, 0, 0, 0};
  int width_ = 0, height_ = 0;
  // The first surface column (row) showing each picture column (row), and
  // one past the last: picture column x covers [x_start_[x], x_start_[x+1]).
  std::vector<int> x_start_, y_start_;
  std::vector<int> x_source_;  // the picture column each surface column shows
  struct Clipped {
    int left, top, right, bottom;
  };
  Clipped clip(Box part) const;

  std::vector<std::uint32_t> shown_;  // the picture as last painted by paint()
  std::vector<std::uint8_t> shown_index_;  // the colour numbers as last painted by paint_indexed()
  std::uint32_t palette_[256] = {};
  bool colour_changed_[256] = {};
  bool any_colour_changed_ = false;
  int first_changed(const std::uint8_t* fresh, const std::uint8_t* shown, int x, int end) const;
  int run_end(const std::uint8_t* fresh, const std::uint8_t* shown, int x, int end) const;
};

}  // namespace pc::hostlib
