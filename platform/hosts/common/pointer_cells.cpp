/*
 * Walks the arrow's shape and hands the caller's `fill` one window rectangle for each pixel that
 * is not clear and lies inside the picture's right and bottom edges.
 */
#include "pointer_cells.h"

#include <algorithm>

#include "screen_image.h"

namespace pc::hostlib {

Box pointer_part(Point tip) { return Box{tip.x, tip.y, kPointerWidth, kPointerHeight}; }

void for_each_pointer_cell(Box box, int picture_width, int picture_height, Point tip,
                           const std::function<void(const Box&, std::uint32_t)>& fill) {
  for (int y = 0; y < kPointerHeight; ++y) {
    // Later rows lie lower still, so the walk can end: at height 200 with the tip at 195, rows 0
    // to 4 remain.
    if (tip.y + y >= picture_height) break;
    for (int x = 0; x < kPointerWidth; ++x) {
      const char c = kPointerShape[y][x];
      if (c == ' ' || tip.x + x >= picture_width) continue;
      Box cell = window_area(Box{tip.x + x, tip.y + y, 1, 1}, box, picture_width, picture_height);
      // Shrunk, a picture pixel may own no window pixel: it still shows.
      if (cell.width == 0 || cell.height == 0) {
        const Point at = grid_to_window({tip.x + x, tip.y + y}, box, picture_width, picture_height);
        cell = Box{at.x, at.y, 1, 1};
      }
      fill(cell, c == '#' ? 0x000000u : 0xFFFFFFu);
    }
  }
}

}  // namespace pc::hostlib
