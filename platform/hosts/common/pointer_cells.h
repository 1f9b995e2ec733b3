// The driver's arrow over the picture in a window: which window rectangles
// it covers, for any way of drawing them.
#pragma once

#include <cstdint>
#include <functional>

#include "letterbox.h"

namespace pc::hostlib {

// The picture pixels the arrow covers with its hot spot at `tip`.
Box pointer_part(Point tip);

// Calls `fill` with each window rectangle of the arrow and its colour
// (0x000000 edge, 0xFFFFFF inside), for a picture_width x picture_height
// picture shown in `box`: the arrow is drawn in the mode's pixels, each of
// its pixels covering the window pixels of the picture pixel under it.
// Parts outside the box are cut off.
void for_each_pointer_cell(Box box, int picture_width, int picture_height, Point tip,
                           const std::function<void(const Box&, std::uint32_t)>& fill);

}  // namespace pc::hostlib
