// Change tracking: which tiles of the screen changed since the host last
// took the changes, handed out as a few rectangles.
#include <algorithm>
#include <cstring>
#include <vector>

#include "machine.h"

namespace pc {
namespace detail {

namespace {

// Runs of tiles a take hands out at most: a host pays a little for each
// (a call into the window system), and much more for every pixel it looks
// at, so scattered points are worth many small rectangles.
constexpr std::size_t kMaxRects = 256;

// Mode 0x13 memory against the copy taken last: tiles that differ are marked.
void compare_direct_memory() {
  ChangeMap& changes = machine.changes;
  const std::uint8_t* now = machine.framebuffer.data();
  std::uint8_t* shadow = changes.shadow.data();
  constexpr int kWidth = 320, kHeight = 200;
  // A tile at a time: one difference marks the whole tile anyway.
  const int tile_width = 1 << changes.shift_x;
  for (int y = 0; y < kHeight; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * kWidth;
    if (std::memcmp(now + row, shadow + row, kWidth) == 0) continue;
    for (int x = 0; x < kWidth; x += tile_width) {
      const std::size_t length = static_cast<std::size_t>(std::min(tile_width, kWidth - x));
      if (std::memcmp(now + row + x, shadow + row + x, length) != 0) touch_pixel(x, y);
    }
  }
  std::memcpy(shadow, now, changes.shadow.size());
}

// Runs of marked tiles in one row of tiles: tile rows [row, row + rows),
// tile columns [first, end).
struct Run {
  int row, rows, first, end;
};

// The text cursor is drawn into its cell: where it was and where it is.
void mark_cursor_move() {
  ChangeMap& changes = machine.changes;
  const VideoMode& mode = machine.mode;
  if (mode.text && (machine.console_column != changes.cursor_column || machine.console_row != changes.cursor_row)) {
    if (changes.cursor_column >= 0) touch_pixel(changes.cursor_column, changes.cursor_row);
    touch_pixel(machine.console_column, machine.console_row);
  }
  changes.cursor_column = mode.text ? machine.console_column : -1;
  changes.cursor_row = mode.text ? machine.console_row : -1;
}

// The runs of marked tiles, row by row, each row's from the left; the
// marks are cleared.
void take_runs(std::vector<Run>& runs) {
  ChangeMap& changes = machine.changes;
  const int wide = changes.tiles_wide, high = machine.mode.height;
  std::uint8_t* tiles = changes.tiles.data();
  runs.clear();
  for (int row = 0; row < high; ++row) {
    std::uint8_t* line = tiles + static_cast<std::size_t>(row) * wide;
    const auto* marked = static_cast<std::uint8_t*>(std::memchr(line, 1, static_cast<std::size_t>(wide)));
    if (!marked) continue;
    for (int column = static_cast<int>(marked - line); column < wide;) {
      if (!line[column]) {
        ++column;
        continue;
      }
      int end = column + 1;
      while (end < wide && line[end]) ++end;
      runs.push_back(Run{row, 1, column, end});
      column = end;
    }
    std::fill(line, line + wide, std::uint8_t{0});
  }
}

// Too scattered: runs of a row closer than a growing gap join; then, one
// run a row, bands of a growing number of rows join, until few are left.
void join_scattered(std::vector<Run>& runs) {
  const int wide = machine.changes.tiles_wide, high = machine.mode.height;
  for (int gap = 1, band = 1; runs.size() > kMaxRects;) {
    if (gap <= wide) {
      gap *= 2;
    } else {
      band *= 2;
    }
    std::size_t kept = 0;
    for (Run run : runs) {
      if (band > 1) {
        run.rows = std::min(band, high - run.row / band * band);
        run.row = run.row / band * band;
      }
      Run* last = kept > 0 ? &runs[kept - 1] : nullptr;
      if (last && last->row == run.row && (band > 1 || run.first - last->end <= gap)) {
        last->first = std::min(last->first, run.first);
        last->end = std::max(last->end, run.end);
      } else {
        runs[kept++] = run;
      }
    }
    runs.resize(kept);
  }
}

// The runs as rectangles of pixels: a run just like one that ends where it
// starts extends that one down.
void stack_runs(const std::vector<Run>& runs, std::vector<ScreenRect>& changed) {
  const VideoMode& mode = machine.mode;
  const int tile_width = 1 << machine.changes.shift_x;
  auto clip = [&](int column, int row, int columns, int rows) {
    const int x = column * tile_width;
    return ScreenRect{x, row, std::min(columns * tile_width, mode.width - x), std::min(rows, mode.height - row)};
  };
  static std::vector<std::size_t> above, here;  // rectangles ending where this row starts, at this row's end
  above.clear();
  here.clear();
  int row = -1, row_end = -1;
  for (const Run& run : runs) {
    if (run.row != row) {
      if (run.row == row_end) {
        above.swap(here);
      } else {
        above.clear();
      }
      here.clear();
      row = run.row;
      row_end = run.row + run.rows;
    }
    const ScreenRect rect = clip(run.first, run.row, run.end - run.first, run.rows);
    bool extended = false;
    for (const std::size_t i : above) {
      ScreenRect& candidate = changed[i];
      if (candidate.x == rect.x && candidate.width == rect.width && candidate.y + candidate.height == rect.y) {
        candidate.height += rect.height;
        here.push_back(i);
        extended = true;
        break;
      }
    }
    if (!extended) {
      here.push_back(changed.size());
      changed.push_back(rect);
    }
  }
}

}  // namespace

void touch() noexcept {
  machine.changes.whole = true;
  ++machine.generation;
}

void touch(long long x, long long y, long long width, long long height) noexcept {
  ++machine.generation;
  const VideoMode& mode = machine.mode;
  const long long left = std::max(x, 0LL), top = std::max(y, 0LL);
  const long long right = std::min(x + width, static_cast<long long>(mode.width));
  const long long bottom = std::min(y + height, static_cast<long long>(mode.height));
  if (left >= right || top >= bottom) return;
  ChangeMap& changes = machine.changes;
  const int shift = changes.shift_x;
  const int last_column = static_cast<int>((right - 1) >> shift);
  for (int row = static_cast<int>(top); row < static_cast<int>(bottom); ++row) {
    std::uint8_t* line = changes.tiles.data() + static_cast<std::size_t>(row) * changes.tiles_wide;
    std::fill(line + (left >> shift), line + last_column + 1, std::uint8_t{1});
  }
}

void reset_changes() noexcept {
  ChangeMap& changes = machine.changes;
  changes.shift_x = machine.mode.text ? 0 : 6;
  const int width = 1 << changes.shift_x;
  changes.tiles_wide = (machine.mode.width + width - 1) / width;
  touch();
}

}  // namespace detail

using detail::machine;

void take_screen_changes(std::vector<ScreenRect>& changed) {
  changed.clear();
  detail::ChangeMap& changes = machine.changes;
  const detail::VideoMode& mode = machine.mode;
  if (changes.direct && mode.bios_mode == 0x13) detail::compare_direct_memory();
  detail::mark_cursor_move();
  if (changes.whole) {
    changes.whole = false;
    std::fill(changes.tiles.data(), changes.tiles.data() + static_cast<std::size_t>(changes.tiles_wide) * mode.height,
              std::uint8_t{0});
    changed.push_back(ScreenRect{0, 0, mode.width, mode.height});
    return;
  }
  static std::vector<detail::Run> runs;
  detail::take_runs(runs);
  detail::join_scattered(runs);
  detail::stack_runs(runs, changed);
}

}  // namespace pc
