#include "letterbox.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pc::hostlib {
namespace {

int ceil_div(int numerator, int denominator) { return (numerator + denominator - 1) / denominator; }

}  // namespace

Box letterbox(int output_width, int output_height) {
  int width = std::min(output_width, output_height * 4 / 3);
  int height = width * 3 / 4;
  width = std::max(width, 1);
  height = std::max(height, 1);
  return Box{(output_width - width) / 2, (output_height - height) / 2, width, height};
}

Point window_to_grid(Point window, Box box, int cells_wide, int cells_high) {
  auto axis = [](int position, int start, int length, int cells) {
    const long offset = static_cast<long>(position) - start;
    if (offset <= 0) return 0;
    if (offset >= length - 1) return cells - 1;
    // Enlarged, each cell covers a block of window pixels. Shrunk, the
    // window's end pixels must still reach the grid's end cells.
    if (length >= cells) return static_cast<int>(offset * cells / length);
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
  if (box.width % width == 0 && box.height % height == 0) {
    return ScalePlan{true, box.width, box.height};
  }
  return ScalePlan{false, width * ceil_div(box.width, width), height * ceil_div(box.height, height)};
}

Point initial_window_size(int mode_width, int usable_width, int usable_height) {
  const int base_width = mode_width;
  const int base_height = mode_width * 3 / 4;
  for (int factor = 2; factor >= 1; --factor) {
    if (base_width * factor <= usable_width && base_height * factor <= usable_height) {
      return Point{base_width * factor, base_height * factor};
    }
  }
  const Box box = letterbox(usable_width, usable_height);
  return Point{box.width, box.height};
}

void scale_nearest(const std::uint32_t* source, int source_width, int source_height,
                   std::uint32_t* destination, int pitch_pixels, Box box) {
  if (box.width <= 0 || box.height <= 0) return;
  std::vector<int> column(box.width);
  for (int x = 0; x < box.width; ++x) {
    column[x] = window_to_grid({box.x + x, 0}, box, source_width, 1).x;
  }
  int previous_row = -1;
  const std::uint32_t* previous_line = nullptr;
  for (int y = 0; y < box.height; ++y) {
    const int row = window_to_grid({0, box.y + y}, box, 1, source_height).y;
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
