// Where the emulated screen goes in the window, and back.
//
// Every mode filled a CRT of 4:3 shape whatever its pixel count, so each
// mode is shown in the largest 4:3 box the window holds, centred, with black
// bars on the long sides. Pure geometry: no SDL calls.
#pragma once

#include <cstdint>

namespace pc::hostlib {

struct Box {
  int x, y, width, height;
};

struct Point {
  int x, y;
};

// The 4:3 box centred in an output of the given size.
Box letterbox(int output_width, int output_height);

// A window position to a position of a grid of cells_wide x cells_high
// (the mode's pixels), clamped to the grid: a pointer outside the picture
// sits on its nearest edge.
Point window_to_grid(Point window, Box box, int cells_wide, int cells_high);

// The window position of the centre of a grid cell. In a box at least as
// large as the grid, window_to_grid of it gives the cell back; in a smaller
// one, the nearest cell a window pixel can stand for.
Point grid_to_window(Point cell, Box box, int cells_wide, int cells_high);

// How a width x height picture reaches a box sharply. An integer factor on
// both axes is drawn nearest-neighbour straight into the box. Otherwise the
// picture is first blown up nearest-neighbour by whole factors to at least
// the box's size (the intermediate), then scaled down smoothly into the box:
// pixels stay square-edged and only their borders blend.
struct ScalePlan {
  bool direct;
  int intermediate_width, intermediate_height;
};
ScalePlan plan_scaling(int width, int height, Box box);

// Room left round a window in the desktop's usable area for the frame a
// window manager puts round it (title bar, borders).
inline constexpr int kFrameRoomWidth = 16;
inline constexpr int kFrameRoomHeight = 48;

// The window's first size: `scale` times the mode's 4:3 size (mode width by
// three quarters of it) when a scale is asked for; otherwise the largest
// 4:3 size that fits the usable desktop area with room for the frame
// (never below the mode's 4:3 size halved).
Point initial_window_size(int mode_width, int usable_width, int usable_height, int scale = 0);

// The largest whole scale up to `scale` at which that window fits the
// usable area with room for its frame; 1 when none does.
int fitting_scale(int mode_width, int usable_width, int usable_height, int scale);

// Scales a picture into a box of a 32-bit destination by nearest
// neighbour, each destination pixel taking the source pixel that
// window_to_grid maps it to, so what a click hits is what was drawn there.
// `destination` is the surface's first pixel, its rows `pitch_pixels`
// apart; the box is in the surface's coordinates.
void scale_nearest(const std::uint32_t* source, int source_width, int source_height,
                   std::uint32_t* destination, int pitch_pixels, Box box);

// The window pixels that show the picture pixels of `part`, under the same
// rule (window_to_grid), clipped to the box.
Box window_area(Box part, Box box, int source_width, int source_height);

}  // namespace pc::hostlib
