/*
 * Maps between window pixels and picture cells inside a centred 4:3 box, and sizes windows to
 * suit. One function, window_to_grid, holds the rule for which cell a pixel shows. Drawing and
 * finding the window area of a picture part both call it, so they agree with pointer positions to
 * the pixel. A change to its rounding therefore moves all of them together, and grid_to_window
 * must be changed to match.
 */
#include "letterbox.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pc::hostlib {
namespace {

// Rounds up for a numerator of zero or more and a positive denominator: 1440 / 320 gives 5.
int ceil_div(int numerator, int denominator) { return (numerator + denominator - 1) / denominator; }

}  // namespace

Box letterbox(int output_width, int output_height) {
  // The tighter side decides: 1920x1080 allows a width of 1440, so the box is 1440x1080 at x 240.
  int width = std::min(output_width, output_height * 4 / 3);
  int height = width * 3 / 4;
  // At least one pixel each way, even for an empty output, so later divisions by the box's size
  // hold.
  width = std::max(width, 1);
  height = std::max(height, 1);
  return Box{(output_width - width) / 2, (output_height - height) / 2, width, height};
}

Point window_to_grid(Point window, Box box, int cells_wide, int cells_high) {
  auto axis = [](int position, int start, int length, int cells) {
    const long offset = static_cast<long>(position) - start;
    if (offset <= 0) return 0;
    // This also covers a length of 1, which would otherwise divide by zero in the last line.
    if (offset >= length - 1) return cells - 1;
    // Enlarged, each cell covers a block of window pixels. Shrunk, the
    // window's end pixels must still reach the grid's end cells.
    if (length >= cells) return static_cast<int>(offset * cells / length);
    // Rounded to the nearest cell: 5 cells in 3 pixels show cells 0, 2 and 4.
    return static_cast<int>((offset * (cells - 1) + (length - 1) / 2) / (length - 1));
  };
  return Point{axis(window.x, box.x, box.width, cells_wide),
               axis(window.y, box.y, box.height, cells_high)};
}

Point grid_to_window(Point cell, Box box, int cells_wide, int cells_high) {
  auto axis = [](int index, int start, int length, int cells) {
    if (length >= cells) {
      // The middle of the block of window pixels that window_to_grid maps
      // to this cell: from the first p with p * cells >= index * length.
      const long first = (static_cast<long>(index) * length + cells - 1) / cells;
      // One before the next cell's first pixel. With 320 cells in 960 pixels, cell 1 covers 3 to 5
      // and its middle is 4.
      const long last = ((static_cast<long>(index) + 1) * length + cells - 1) / cells - 1;
      return start + static_cast<int>((first + last) / 2);
    }
    if (cells <= 1) return start;
    return start + static_cast<int>((static_cast<long>(index) * (length - 1) + (cells - 1) / 2) /
                                    (cells - 1));
  };
  return Point{axis(cell.x, box.x, box.width, cells_wide),
               axis(cell.y, box.y, box.height, cells_high)};
}

ScalePlan plan_scaling(int width, int height, Box box) {
  // Width and height must not be zero. A 320x200 picture in a 1440x1080 box fails this test and
  // goes through 1600x1200, factors 5 and 6.
  if (box.width % width == 0 && box.height % height == 0) {
    return ScalePlan{true, box.width, box.height};
  }
  return ScalePlan{false, width * ceil_div(box.width, width), height * ceil_div(box.height, height)};
}

Point initial_window_size(int mode_width, int usable_width, int usable_height, int scale) {
  const int base_width = mode_width;
  const int base_height = mode_width * 3 / 4;
  // An asked-for scale is taken as it is, without looking at the usable area; fitting_scale does
  // that.
  if (scale > 0) return Point{base_width * scale, base_height * scale};
  const Box box = letterbox(usable_width - kFrameRoomWidth, usable_height - kFrameRoomHeight);
  if (box.width < base_width / 2) return Point{base_width / 2, base_height / 2};
  return Point{box.width, box.height};
}

int fitting_scale(int mode_width, int usable_width, int usable_height, int scale) {
  int fits = std::max(scale, 1);
  // For mode width 640 on 1920x1080, scales 4 and 3 are too wide for the 1904 left, and 2 fits.
  while (fits > 1 && (mode_width * fits > usable_width - kFrameRoomWidth ||
                      mode_width * 3 / 4 * fits > usable_height - kFrameRoomHeight)) {
    --fits;
  }
  return fits;
}

namespace {

// The window pixels [first, end) along one axis that show the cells
// [from, to): window_to_grid is monotonic, so they are one run.
struct Span {
  int first, end;
};
// Asks window_to_grid itself instead of inverting its formula, so the rounding cannot differ. When
// `to` equals `cells` no offset reaches it, and the search ends at `length`. In a shrunk box a
// cell without a pixel of its own gives an empty span.
Span window_span(int from, int to, int start, int length, int cells) {
  auto cell_at = [&](int offset) {
    return window_to_grid({start + offset, 0}, Box{start, 0, length, 1}, cells, 1).x;
  };
  // The first offset whose cell is at least `cell`, by bisection.
  auto first_at_least = [&](int cell) {
    int low = 0, high = length;
    while (low < high) {
      const int middle = (low + high) / 2;
      if (cell_at(middle) >= cell) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    return low;
  };
  return Span{first_at_least(from), first_at_least(to)};
}

}  // namespace

Box window_area(Box part, Box box, int source_width, int source_height) {
  if (box.width <= 0 || box.height <= 0 || part.width <= 0 || part.height <= 0) return Box{box.x, box.y, 0, 0};
  // Clipped to the picture first; a part wholly outside it returns an empty area at the box's
  // corner.
  const int left = std::max(part.x, 0), top = std::max(part.y, 0);
  const int right = std::min(part.x + part.width, source_width);
  const int bottom = std::min(part.y + part.height, source_height);
  if (left >= right || top >= bottom) return Box{box.x, box.y, 0, 0};
  const Span across = window_span(left, right, box.x, box.width, source_width);
  const Span down = window_span(top, bottom, box.y, box.height, source_height);
  return Box{box.x + across.first, box.y + down.first, across.end - across.first, down.end - down.first};
}

void scale_nearest(const std::uint32_t* source, int source_width, int source_height,
                   std::uint32_t* destination, int pitch_pixels, Box box) {
  if (box.width <= 0 || box.height <= 0) return;
  // The column mapping is the same for every row, so it is worked out once.
  std::vector<int> column(box.width);
  for (int x = 0; x < box.width; ++x) {
    column[x] = window_to_grid({box.x + x, 0}, box, source_width, 1).x;
  }
  // No row is -1, so the first line is always drawn from the source.
  int previous_row = -1;
  const std::uint32_t* previous_line = nullptr;
  for (int y = 0; y < box.height; ++y) {
    const int row = window_to_grid({0, box.y + y}, box, 1, source_height).y;
    // The box is not clipped here: it must lie within the destination.
    std::uint32_t* line = destination + static_cast<std::ptrdiff_t>(box.y + y) * pitch_pixels + box.x;
    if (row == previous_row) {
      // Enlarging: a row shown again is a copy of the line above.
      std::memcpy(line, previous_line, sizeof(std::uint32_t) * box.width);
      continue;
    }
    const std::uint32_t* source_line = source + static_cast<std::ptrdiff_t>(row) * source_width;
    for (int x = 0; x < box.width; ++x) line[x] = source_line[column[x]];
    previous_row = row;
    previous_line = line;
  }
}

}  // namespace pc::hostlib
