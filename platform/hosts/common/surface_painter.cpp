#include "surface_painter.h"

#include <algorithm>
#include <cstring>

namespace pc::hostlib {
namespace {

// starts[c] is the first offset along the box whose cell is at least c.
void spans(std::vector<int>& starts, int start, int length, int cells) {
  starts.assign(static_cast<std::size_t>(cells) + 1, length);
  int next = 0;
  for (int offset = 0; offset < length; ++offset) {
    const int cell = window_to_grid({start + offset, 0}, Box{start, 0, length, 1}, cells, 1).x;
    while (next <= cell) starts[static_cast<std::size_t>(next++)] = offset;
  }
}

}  // namespace

bool SurfacePainter::layout(Box box, int picture_width, int picture_height) {
  if (box.x == box_.x && box.y == box_.y && box.width == box_.width && box.height == box_.height &&
      picture_width == width_ && picture_height == height_) {
    return false;
  }
  box_ = box;
  width_ = picture_width;
  height_ = picture_height;
  spans(x_start_, box.x, box.width, picture_width);
  spans(y_start_, box.y, box.height, picture_height);
  x_source_.resize(static_cast<std::size_t>(std::max(box.width, 0)));
  for (int x = 0; x < picture_width; ++x) {
    for (int at = x_start_[x]; at < x_start_[x + 1]; ++at) x_source_[at] = x;
  }
  shown_.assign(static_cast<std::size_t>(picture_width) * picture_height, 0);
  shown_index_.assign(static_cast<std::size_t>(picture_width) * picture_height, 0);
  return true;
}

void SurfacePainter::set_palette(const std::uint32_t rgb[256]) {
  for (int i = 0; i < 256; ++i) {
    // A palette change marks the whole screen changed, so every pixel of
    // a changed colour is looked at in this frame.
    colour_changed_[i] = rgb[i] != palette_[i];
    palette_[i] = rgb[i];
  }
  any_colour_changed_ = std::find(colour_changed_, colour_changed_ + 256, true) != colour_changed_ + 256;
}

SurfacePainter::Clipped SurfacePainter::clip(Box part) const {
  return Clipped{std::max(part.x, 0), std::max(part.y, 0), std::min(part.x + part.width, width_),
                 std::min(part.y + part.height, height_)};
}

// The first column in [x, end) whose colour number is not the one shown,
// or whose colour changed; eight at a time while the palette stands, as
// most of a changed part did not change.
inline int SurfacePainter::first_changed(const std::uint8_t* fresh, const std::uint8_t* shown, int x,
                                         int end) const {
  if (any_colour_changed_) {
    while (x < end && fresh[x] == shown[x] && !colour_changed_[fresh[x]]) ++x;
    return x;
  }
  for (; x + 8 <= end; x += 8) {
    std::uint64_t now = 0, before = 0;
    std::memcpy(&now, fresh + x, 8);
    std::memcpy(&before, shown + x, 8);
    if (now != before) break;
  }
  while (x < end && fresh[x] == shown[x]) ++x;
  return x;
}

// One past the changed columns from x, gaps of a few unchanged ones
// included: painting those again shows the same and saves a run.
inline int SurfacePainter::run_end(const std::uint8_t* fresh, const std::uint8_t* shown, int x, int end) const {
  constexpr int kGap = 4;
  while (x < end) {
    while (x < end && (fresh[x] != shown[x] || colour_changed_[fresh[x]])) ++x;
    const int bound = std::min(end, x + kGap);
    const int next = first_changed(fresh, shown, x, bound);
    if (next >= bound) break;
    x = next;
  }
  return x;
}

Box SurfacePainter::paint_indexed(const std::uint8_t* pixels, Box part, bool force, std::uint32_t* surface,
                                  int pitch) {
  const Clipped c = clip(part);
  Clipped painted{c.right, c.bottom, c.left, c.top};
  for (int y = c.top; y < c.bottom; ++y) {
    const int first_row = y_start_[y], rows = y_start_[y + 1] - first_row;
    if (rows == 0) continue;  // shrunk: this row is not shown
    const std::size_t row = static_cast<std::size_t>(y) * width_;
    const std::uint8_t* fresh = pixels + row;
    std::uint8_t* shown = shown_index_.data() + row;
    std::uint32_t* first_line = surface + static_cast<std::ptrdiff_t>(box_.y + first_row) * pitch + box_.x;
    // Runs of changed pixels (everything, when forced), each painted on the
    // row's first surface line and copied to its others.
    for (int x = c.left; x < c.right;) {
      const int start = force ? x : first_changed(fresh, shown, x, c.right);
      if (start >= c.right) break;
      x = force ? c.right : run_end(fresh, shown, start, c.right);
      for (int at = start; at < x; ++at) shown[at] = fresh[at];
      const int from = x_start_[start], to = x_start_[x];
      for (int at = from; at < to; ++at) first_line[at] = palette_[fresh[x_source_[at]]];
      for (int line = 1; line < rows; ++line) {
        std::memcpy(first_line + static_cast<std::ptrdiff_t>(line) * pitch + from, first_line + from,
                    sizeof(std::uint32_t) * static_cast<std::size_t>(to - from));
      }
      painted = Clipped{std::min(painted.left, start), std::min(painted.top, y), std::max(painted.right, x), y + 1};
    }
  }
  if (painted.left >= painted.right) return Box{box_.x, box_.y, 0, 0};
  return area(Box{painted.left, painted.top, painted.right - painted.left, painted.bottom - painted.top});
}

void SurfacePainter::prefetch_indexed(const std::uint8_t* pixels, Box part) const {
  constexpr int kLine = 64;
  const Clipped c = clip(part);
  if (c.left >= c.right || shown_index_.empty()) return;
  for (int y = c.top; y < c.bottom; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * width_;
    for (int x = c.left; x < c.right + kLine - 1; x += kLine) {
      const std::size_t at = row + static_cast<std::size_t>(std::min(x, c.right - 1));
      __builtin_prefetch(pixels + at);
      __builtin_prefetch(shown_index_.data() + at);
    }
  }
}

Box SurfacePainter::area(Box part) const {
  const auto [left, top, right, bottom] = clip(part);
  if (left >= right || top >= bottom) return Box{box_.x, box_.y, 0, 0};
  return Box{box_.x + x_start_[left], box_.y + y_start_[top], x_start_[right] - x_start_[left],
             y_start_[bottom] - y_start_[top]};
}

Box SurfacePainter::paint(const std::vector<std::uint32_t>& picture, Box part, bool force, std::uint32_t* surface,
                          int pitch) {
  const auto [left, top, right, bottom] = clip(part);
  if (left >= right || top >= bottom || picture.size() != shown_.size()) return Box{box_.x, box_.y, 0, 0};
  int painted_left = right, painted_right = left, painted_top = bottom, painted_bottom = top;
  for (int y = top; y < bottom; ++y) {
    const int row_first = y_start_[y], row_end = y_start_[y + 1];
    if (row_first == row_end) continue;  // shrunk: this row is not shown
    const std::uint32_t* fresh = picture.data() + static_cast<std::size_t>(y) * width_;
    std::uint32_t* shown = shown_.data() + static_cast<std::size_t>(y) * width_;
    std::uint32_t* first_line = surface + static_cast<std::ptrdiff_t>(box_.y + row_first) * pitch + box_.x;
    int changed_left = right, changed_right = left;
    if (force) {
      // Everything: straight through, each surface line a copy of the first.
      std::copy(fresh + left, fresh + right, shown + left);
      const int from = x_start_[left], count = x_start_[right] - from;
      for (int x = from; x < from + count; ++x) first_line[x] = fresh[x_source_[x]];
      for (int line = row_first + 1; line < row_end; ++line) {
        std::memcpy(first_line + static_cast<std::ptrdiff_t>(line - row_first) * pitch + from, first_line + from,
                    sizeof(std::uint32_t) * static_cast<std::size_t>(count));
      }
      changed_left = left;
      changed_right = right;
    }
    for (int x = left; x < right && !force; ++x) {
      if (fresh[x] == shown[x]) continue;
      shown[x] = fresh[x];
      // The pixel's block: few surface pixels when a change is scattered.
      for (int line = 0; line < row_end - row_first; ++line) {
        std::uint32_t* at = first_line + static_cast<std::ptrdiff_t>(line) * pitch;
        std::fill(at + x_start_[x], at + x_start_[x + 1], fresh[x]);
      }
      changed_left = std::min(changed_left, x);
      changed_right = x + 1;
    }
    if (changed_left >= changed_right) continue;
    painted_left = std::min(painted_left, changed_left);
    painted_right = std::max(painted_right, changed_right);
    painted_top = std::min(painted_top, y);
    painted_bottom = y + 1;
  }
  if (painted_left >= painted_right) return Box{box_.x, box_.y, 0, 0};
  return area(Box{painted_left, painted_top, painted_right - painted_left, painted_bottom - painted_top});
}

}  // namespace pc::hostlib
