// The BGI-style graphics library: modes, drawing state and primitives on
// the framebuffer of colour numbers.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "machine.h"
#include "pc/font.h"
#include "pc/graphics.h"

namespace pc {
namespace detail {

namespace {

struct BgiMode {
  int driver, mode, bios_mode;
  int cga_palette;  // for the CGA four-colour modes
};

constexpr BgiMode bgi_modes[] = {
    {CGA, CGAC0, 0x04, 0}, {CGA, CGAC1, 0x04, 1}, {CGA, CGAC2, 0x04, 2},
    {CGA, CGAC3, 0x04, 3}, {CGA, CGAHI, 0x06, 4},  {EGA, EGALO, 0x0E, 0},
    {EGA, EGAHI, 0x10, 0}, {VGA, VGALO, 0x0E, 0}, {VGA, VGAMED, 0x10, 0},
    {VGA, VGAHI, 0x12, 0},
};

const BgiMode* find_bgi_mode(int driver, int mode) {
  for (const BgiMode& entry : bgi_modes)
    if (entry.driver == driver && entry.mode == mode) return &entry;
  return nullptr;
}

bool adapter_runs(int driver) {
  switch (machine.adapter) {
    case Adapter::VGA: return driver == VGA || driver == EGA || driver == CGA;
    case Adapter::EGA: return driver == EGA || driver == CGA;
    case Adapter::CGA: return driver == CGA;
    case Adapter::None: return false;
  }
  return false;
}

bool in_graphics() { return !machine.mode.text; }

// A pixel in the current write mode, clipped.
inline void plot(int x, int y, int colour) {
  const VideoMode& mode = machine.mode;
  if (x < 0 || y < 0 || x >= mode.width || y >= mode.height || mode.text) return;
  std::uint8_t& pixel = machine.framebuffer[static_cast<std::size_t>(y) * mode.width + x];
  if (machine.graphics.write_mode == XOR_PUT)
    pixel = static_cast<std::uint8_t>((pixel ^ colour) & machine.colour_mask);
  else
    pixel = static_cast<std::uint8_t>(colour & machine.colour_mask);
  touch_pixel(x, y);
}

// Ends further out than this are cut back to it before a line is drawn:
// far beyond any screen, yet small enough that the Bresenham terms cannot
// overflow and a line never takes more than a few hundred thousand steps.
constexpr long long coordinate_limit = 1 << 15;

// Cuts the segment to the square of +-coordinate_limit (parametrically, so
// the line keeps its direction); an end inside the square stays exactly
// where it was. False when nothing of the segment is inside.
bool clip_to_limit(int& x1, int& y1, int& x2, int& y2) {
  auto inside = [](long long v) { return v >= -coordinate_limit && v <= coordinate_limit; };
  if (inside(x1) && inside(y1) && inside(x2) && inside(y2)) return true;
  const long double x0 = x1, y0 = y1;
  const long double dx = static_cast<long double>(x2) - x1, dy = static_cast<long double>(y2) - y1;
  const long double limit = coordinate_limit;
  long double enter = 0, leave = 1;
  // Keeps the part of the segment where p * t <= q.
  auto keep = [&](long double p, long double q) {
    if (p == 0) return q >= 0;
    const long double t = q / p;
    if (p < 0) {
      if (t > leave) return false;
      enter = std::max(enter, t);
    } else {
      if (t < enter) return false;
      leave = std::min(leave, t);
    }
    return true;
  };
  if (!keep(-dx, x0 + limit) || !keep(dx, limit - x0) || !keep(-dy, y0 + limit) || !keep(dy, limit - y0))
    return false;
  auto at = [&](long double start, long double delta, long double t) {
    return static_cast<int>(std::clamp(std::roundl(start + t * delta), -limit, limit));
  };
  const int new_x2 = leave < 1 ? at(x0, dx, leave) : x2, new_y2 = leave < 1 ? at(y0, dy, leave) : y2;
  if (enter > 0) {
    x1 = at(x0, dx, enter);
    y1 = at(y0, dy, enter);
  }
  x2 = new_x2;
  y2 = new_y2;
  return true;
}

// What a line's pixels need of the machine, read once a line: the pixels
// are byte stores, which for all the compiler knows could change any of the
// machine's fields, so read through `machine` they were read again at every
// pixel.
struct LineTarget {
  std::uint8_t* screen;
  std::uint8_t* tiles;
  unsigned width, height;
  int tiles_wide, shift_x;
  std::uint8_t colour, mask;  // the colour cut down to the mode's colours
  bool xor_mode;

  static LineTarget of_machine(int colour) {
    const VideoMode& mode = machine.mode;
    ChangeMap& changes = machine.changes;
    return LineTarget{machine.framebuffer.data(),
                      changes.tiles.data(),
                      static_cast<unsigned>(mode.width),
                      static_cast<unsigned>(mode.height),
                      changes.tiles_wide,
                      changes.shift_x,
                      static_cast<std::uint8_t>(colour & machine.colour_mask),
                      static_cast<std::uint8_t>(machine.colour_mask),
                      machine.graphics.write_mode == XOR_PUT};
  }
};

// Bresenham from one end to the other, both ends included, every pixel
// once, so that a line drawn twice in XOR leaves the screen as it was.
// The ends are within coordinate_limit; pixels off the screen are skipped,
// as plot() skips them.
template <bool kXor>
void thin_line(const LineTarget& target, int x1, int y1, int x2, int y2) {
  // Scalars of its own: the struct is in memory, which the stores might reach.
  std::uint8_t* const screen = target.screen;
  std::uint8_t* const tiles = target.tiles;
  const unsigned width = target.width, height = target.height;
  const int tiles_wide = target.tiles_wide, shift_x = target.shift_x;
  const std::uint8_t colour = target.colour, mask = target.mask;
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int step_x = x1 < x2 ? 1 : -1, step_y = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    if (static_cast<unsigned>(x1) < width && static_cast<unsigned>(y1) < height) {
      std::uint8_t& pixel = screen[static_cast<std::size_t>(y1) * width + static_cast<unsigned>(x1)];
      pixel = kXor ? static_cast<std::uint8_t>((pixel ^ colour) & mask) : colour;
      tiles[static_cast<std::size_t>(y1 * tiles_wide + (x1 >> shift_x))] = 1;
    }
    if (x1 == x2 && y1 == y2) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x1 += step_x;
    }
    if (twice <= dx) {
      error += dx;
      y1 += step_y;
    }
  }
}

// A line with both ends on the screen stays within the box of its ends,
// so no pixel of it needs clipping. It walks its longer axis a pixel a
// step with thin_line's error term and decisions (the longer axis steps
// at every pixel there too), and keeps only what changes along the line:
// the browser build's compiler spilled most of thin_line's state to memory
// at every pixel.
template <bool kXor>
void line_on_screen(const LineTarget& target, int x1, int y1, int x2, int y2) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int step_x = x1 < x2 ? 1 : -1;
  const std::ptrdiff_t row_step =
      y1 < y2 ? static_cast<std::ptrdiff_t>(target.width) : -static_cast<std::ptrdiff_t>(target.width);
  const std::ptrdiff_t tile_step = y1 < y2 ? target.tiles_wide : -target.tiles_wide;
  std::uint8_t* row = target.screen + static_cast<std::size_t>(y1) * target.width;
  std::uint8_t* tile_row = target.tiles + static_cast<std::size_t>(y1) * target.tiles_wide;
  const int shift_x = target.shift_x;
  const std::uint8_t colour = target.colour, mask = target.mask;
  int x = x1, error = dx + dy;
  auto put = [&] {
    std::uint8_t& pixel = row[x];
    pixel = kXor ? static_cast<std::uint8_t>((pixel ^ colour) & mask) : colour;
    tile_row[x >> shift_x] = 1;
  };
  if (dx >= -dy) {
    for (int left = dx;; --left) {
      put();
      if (left == 0) break;
      const int twice = 2 * error;
      error += dy;
      x += step_x;
      if (twice <= dx) {
        error += dx;
        row += row_step;
        tile_row += tile_step;
      }
    }
  } else {
    for (int left = -dy;; --left) {
      put();
      if (left == 0) break;
      const int twice = 2 * error;
      if (twice >= dy) {
        error += dy;
        x += step_x;
      }
      error += dx;
      row += row_step;
      tile_row += tile_step;
    }
  }
}

void thin_line(const LineTarget& target, int x1, int y1, int x2, int y2) {
  const bool on_screen = static_cast<unsigned>(x1) < target.width && static_cast<unsigned>(y1) < target.height &&
                         static_cast<unsigned>(x2) < target.width && static_cast<unsigned>(y2) < target.height;
  if (on_screen && target.xor_mode) line_on_screen<true>(target, x1, y1, x2, y2);
  else if (on_screen) line_on_screen<false>(target, x1, y1, x2, y2);
  else if (target.xor_mode) thin_line<true>(target, x1, y1, x2, y2);
  else thin_line<false>(target, x1, y1, x2, y2);
}

// Thick lines are three thin ones side by side: stacked vertically for a
// line that runs more across than down, side by side otherwise.
void draw_line(int x1, int y1, int x2, int y2) {
  if (machine.mode.text) return;
  if (!clip_to_limit(x1, y1, x2, y2)) return;
  const LineTarget target = LineTarget::of_machine(machine.graphics.colour);
  if (machine.graphics.thickness != THICK_WIDTH) {
    thin_line(target, x1, y1, x2, y2);
    return;
  }
  const bool mostly_horizontal = std::abs(x2 - x1) >= std::abs(y2 - y1);
  for (int offset = -1; offset <= 1; ++offset) {
    if (mostly_horizontal) thin_line(target, x1, y1 + offset, x2, y2 + offset);
    else thin_line(target, x1 + offset, y1, x2 + offset, y2);
  }
}

}  // namespace

void fill_rect(int left, int top, int right, int bottom, int colour) noexcept {
  const VideoMode& mode = machine.mode;
  if (mode.text) return;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, mode.width - 1);
  bottom = std::min(bottom, mode.height - 1);
  if (left > right || top > bottom) return;
  const auto value = static_cast<std::uint8_t>(colour & machine.colour_mask);
  for (int y = top; y <= bottom; ++y) {
    std::uint8_t* row = machine.framebuffer.data() + static_cast<std::size_t>(y) * mode.width;
    std::memset(row + left, value, static_cast<std::size_t>(right - left + 1));
  }
  touch(left, top, right - left + 1, bottom - top + 1);
}

void draw_glyph(int x, int y, std::uint8_t code, int colour, int scale, int background) noexcept {
  const std::uint8_t* rows = font_8x8[code];
  const int saved_mode = machine.graphics.write_mode;
  machine.graphics.write_mode = COPY_PUT;
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      const bool set = rows[row] & (0x80 >> column);
      if (!set && background < 0) continue;
      const int value = set ? colour : background;
      for (int sy = 0; sy < scale; ++sy)
        for (int sx = 0; sx < scale; ++sx) plot(x + column * scale + sx, y + row * scale + sy, value);
    }
  }
  machine.graphics.write_mode = saved_mode;
}

void reset_graphics_state() {
  Graphics& g = machine.graphics;
  g.colour = g.maxcolor;
  g.fill_pattern = SOLID_FILL;
  g.fill_colour = g.maxcolor;
  g.thickness = NORM_WIDTH;
  g.write_mode = COPY_PUT;
  g.text_size = 1;
  g.cursor_x = g.cursor_y = 0;
}

namespace {

// Enters a BGI mode with every default restored; false when the driver
// has no such mode.
bool enter_bgi_mode(int driver, int mode) {
  const BgiMode* entry = find_bgi_mode(driver, mode);
  if (!entry) return false;
  const VideoMode* video = find_bios_mode(entry->bios_mode);
  set_video_mode(*video);
  machine.cga_palette = entry->cga_palette;
  Graphics& g = machine.graphics;
  g.driver = driver;
  g.mode = mode;
  g.maxx = video->width - 1;
  g.maxy = video->height - 1;
  g.maxcolor = video->colours - 1;
  reset_graphics_state();
  return true;
}

}  // namespace

}  // namespace detail

using detail::machine;

int registerbgidriver(BgiDriver driver) { return driver == CGA_driver ? CGA : EGA; }

void detectgraph(int* graphdriver, int* graphmode) {
  int driver = grNotDetected, mode = 0;
  switch (machine.adapter) {
    case Adapter::VGA: driver = VGA, mode = VGAHI; break;
    case Adapter::EGA: driver = EGA, mode = EGAHI; break;
    case Adapter::CGA: driver = CGA, mode = CGAHI; break;
    case Adapter::None: machine.graphics.result = grNotDetected; break;
  }
  if (graphdriver) *graphdriver = driver;
  if (graphmode) *graphmode = mode;
}

void initgraph(int* graphdriver, int* graphmode, const char* path) {
  (void)path;  // the drivers are built in; no driver files are looked for
  if (!graphdriver || !graphmode) {
    machine.graphics.result = grError;
    return;
  }
  if (*graphdriver == DETECT) detectgraph(graphdriver, graphmode);
  if (*graphdriver < 0 || !detail::adapter_runs(*graphdriver)) {
    machine.graphics.result = grNotDetected;
    *graphdriver = grNotDetected;
    return;
  }
  if (!detail::enter_bgi_mode(*graphdriver, *graphmode)) {
    machine.graphics.result = grInvalidMode;
    return;
  }
  machine.graphics.initialised = true;
  machine.graphics.result = grOk;
}

int graphresult() {
  const int result = machine.graphics.result;
  machine.graphics.result = grOk;
  return result;
}

void closegraph() {
  if (!machine.graphics.initialised) return;
  machine.graphics.initialised = false;
  detail::set_video_mode(*detail::find_bios_mode(0x03));
}

void restorecrtmode() { detail::set_video_mode(*detail::find_bios_mode(0x03)); }

void setgraphmode(int mode) {
  if (!machine.graphics.initialised) {
    machine.graphics.result = grNoInitGraph;
    return;
  }
  if (!detail::enter_bgi_mode(machine.graphics.driver, mode)) machine.graphics.result = grInvalidMode;
}

int getgraphmode() { return machine.graphics.mode; }
int getmaxx() { return machine.graphics.maxx; }
int getmaxy() { return machine.graphics.maxy; }
int getmaxcolor() { return machine.graphics.maxcolor; }

void cleardevice() {
  if (!detail::in_graphics()) return;
  const detail::VideoMode& mode = machine.mode;
  std::memset(machine.framebuffer.data(), 0, static_cast<std::size_t>(mode.width) * mode.height);
  machine.graphics.cursor_x = machine.graphics.cursor_y = 0;
  detail::touch();
}

void putpixel(int x, int y, int color) {
  const detail::VideoMode& mode = machine.mode;
  if (x < 0 || y < 0 || x >= mode.width || y >= mode.height || mode.text) return;
  machine.framebuffer[static_cast<std::size_t>(y) * mode.width + x] =
      static_cast<std::uint8_t>(color & machine.colour_mask);
  detail::touch_pixel(x, y);
  detail::count_change();
}

void putpixels(int numpixels, const int* pixelpoints) {
  const detail::VideoMode& mode = machine.mode;
  if (mode.text || numpixels <= 0) return;
  // In locals: the stores into the framebuffer are bytes, which could be
  // anything of the machine's for all the compiler knows.
  const unsigned width = static_cast<unsigned>(mode.width), height = static_cast<unsigned>(mode.height);
  const int mask = machine.colour_mask;
  std::uint8_t* const screen = machine.framebuffer.data();
  detail::ChangeMap& changes = machine.changes;
  std::uint8_t* const tiles = changes.tiles.data();
  const int shift_x = changes.shift_x, tiles_wide = changes.tiles_wide;
  bool any = false;
  for (const int* p = pixelpoints; p != pixelpoints + 3 * numpixels; p += 3) {
    const int x = p[0], y = p[1];
    if (static_cast<unsigned>(x) >= width || static_cast<unsigned>(y) >= height) continue;
    screen[static_cast<std::size_t>(y) * width + static_cast<unsigned>(x)] = static_cast<std::uint8_t>(p[2] & mask);
    // Each point marked where it is (touch_pixel, in locals): scattered
    // points stay small changes.
    tiles[static_cast<std::size_t>(y * tiles_wide + (x >> shift_x))] = 1;
    any = true;
  }
  if (any) detail::count_change();
}

const unsigned char* screenpixels(int* width, int* height) {
  const detail::VideoMode& mode = machine.mode;
  *width = mode.text ? 0 : mode.width;
  *height = mode.text ? 0 : mode.height;
  return mode.text ? nullptr : machine.framebuffer.data();
}

unsigned getpixel(int x, int y) {
  const detail::VideoMode& mode = machine.mode;
  if (x < 0 || y < 0 || x >= mode.width || y >= mode.height || mode.text) return 0;
  return machine.framebuffer[static_cast<std::size_t>(y) * mode.width + x];
}

void setcolor(int color) { machine.graphics.colour = color; }
int getcolor() { return machine.graphics.colour; }

void setlinestyle(int linestyle, unsigned upattern, int thickness) {
  (void)upattern;  // only solid lines are offered
  if (linestyle != SOLID_LINE || (thickness != NORM_WIDTH && thickness != THICK_WIDTH)) {
    machine.graphics.result = grError;
    return;
  }
  machine.graphics.thickness = thickness;
}

void setwritemode(int mode) {
  if (mode == COPY_PUT || mode == XOR_PUT) machine.graphics.write_mode = mode;
}

void line(int x1, int y1, int x2, int y2) {
  if (!detail::in_graphics()) return;
  detail::draw_line(x1, y1, x2, y2);
  detail::count_change();
}

void moveto(int x, int y) {
  machine.graphics.cursor_x = x;
  machine.graphics.cursor_y = y;
}

void lineto(int x, int y) {
  line(machine.graphics.cursor_x, machine.graphics.cursor_y, x, y);
  moveto(x, y);
}

void rectangle(int left, int top, int right, int bottom) {
  if (!detail::in_graphics()) return;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (machine.graphics.thickness == THICK_WIDTH) {
    detail::draw_line(left, top, right, top);
    detail::draw_line(right, top, right, bottom);
    detail::draw_line(right, bottom, left, bottom);
    detail::draw_line(left, bottom, left, top);
  } else {
    // Each outline pixel once, so that XOR drawing is undone by a second
    // rectangle.
    // The loops run over the visible part only, so that a huge rectangle
    // costs no more than the screen.
    const int colour = machine.graphics.colour;
    const detail::VideoMode& mode = machine.mode;
    const int from_x = std::max(left, 0), to_x = std::min(right, mode.width - 1);
    for (int x = from_x; x <= to_x; ++x) detail::plot(x, top, colour);
    if (bottom != top)
      for (int x = from_x; x <= to_x; ++x) detail::plot(x, bottom, colour);
    const long long from_y = std::max(static_cast<long long>(top) + 1, 0LL);
    const long long to_y = std::min(static_cast<long long>(bottom) - 1, static_cast<long long>(mode.height) - 1);
    for (long long y = from_y; y <= to_y; ++y) {
      detail::plot(left, static_cast<int>(y), colour);
      if (right != left) detail::plot(right, static_cast<int>(y), colour);
    }
  }
  detail::count_change();
}

void setfillstyle(int pattern, int color) {
  // Patterns other than empty are drawn solid.
  machine.graphics.fill_pattern = pattern == EMPTY_FILL ? EMPTY_FILL : SOLID_FILL;
  machine.graphics.fill_colour = color;
}

void bar(int left, int top, int right, int bottom) {
  const int colour = machine.graphics.fill_pattern == EMPTY_FILL ? 0 : machine.graphics.fill_colour;
  detail::fill_rect(left, top, right, bottom, colour);
}

namespace {

// An edge of a polygon that crosses rows, its ends as doubles, found once
// for all the rows it spans.
struct PolygonEdge {
  double xa, ya, dx, dy, low, high;
};

// Ascending, as std::sort would leave them: a row crosses few edges.
void sort_crossings(double* crossings, std::size_t count) {
  for (std::size_t i = 1; i < count; ++i) {
    const double value = crossings[i];
    std::size_t j = i;
    for (; j > 0 && value < crossings[j - 1]; --j) crossings[j] = crossings[j - 1];
    crossings[j] = value;
  }
}

}  // namespace

void fillpoly(int numpoints, const int* polypoints) {
  if (!detail::in_graphics() || numpoints < 2 || !polypoints) return;
  const detail::VideoMode& mode = machine.mode;
  const auto count = static_cast<std::size_t>(numpoints);
  // Interior: for each row, where the row's centre line crosses the edges
  // (each edge taken as half-open in y, so a vertex is counted once), then
  // the spans between pairs of crossings.
  int min_y = polypoints[1], max_y = polypoints[1];
  for (std::size_t i = 1; i < count; ++i) {
    min_y = std::min(min_y, polypoints[2 * i + 1]);
    max_y = std::max(max_y, polypoints[2 * i + 1]);
  }
  min_y = std::max(min_y, 0);
  max_y = std::min(max_y, mode.height - 1);
  const int fill = machine.graphics.fill_pattern == EMPTY_FILL ? 0 : machine.graphics.fill_colour;
  // The small polygons of a drawing step (velko3's triangles) need no heap.
  constexpr std::size_t kOnStack = 16;
  PolygonEdge edges_here[kOnStack];
  double crossings_here[kOnStack];
  std::vector<PolygonEdge> edges_heap;
  std::vector<double> crossings_heap;
  PolygonEdge* edges = edges_here;
  double* crossings = crossings_here;
  if (count > kOnStack) {
    edges_heap.resize(count);
    crossings_heap.resize(count);
    edges = edges_heap.data();
    crossings = crossings_heap.data();
  }
  std::size_t edge_count = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t j = (i + 1) % count;
    const double xa = polypoints[2 * i], ya = polypoints[2 * i + 1];
    const double xb = polypoints[2 * j], yb = polypoints[2 * j + 1];
    if (ya == yb) continue;
    edges[edge_count++] = PolygonEdge{xa, ya, xb - xa, yb - ya, std::min(ya, yb), std::max(ya, yb)};
  }
  const auto value = static_cast<std::uint8_t>(fill & machine.colour_mask);
  // In locals, as a line has them (LineTarget): the spans are byte stores.
  std::uint8_t* const screen = machine.framebuffer.data();
  std::uint8_t* const tiles = machine.changes.tiles.data();
  const int width = mode.width, tiles_wide = machine.changes.tiles_wide, shift_x = machine.changes.shift_x;
  // Crossings far off the screen are brought to just beside it before they
  // become integers, which they might not fit. (By value: std::clamp's
  // reference kept each one in memory in the browser build.)
  const double beside = width;
  auto beside_screen = [beside](double crossing) {
    return crossing < -1.0 ? -1.0 : crossing > beside ? beside : crossing;
  };
  for (int y = min_y; y <= max_y; ++y) {
    std::size_t found = 0;
    for (std::size_t e = 0; e < edge_count; ++e) {
      const PolygonEdge& edge = edges[e];
      if (y < edge.low || y >= edge.high) continue;
      crossings[found++] = edge.xa + (y - edge.ya) * edge.dx / edge.dy;
    }
    sort_crossings(crossings, found);
    std::uint8_t* const row = screen + static_cast<std::size_t>(y) * width;
    std::uint8_t* const row_tiles = tiles + static_cast<std::size_t>(y) * tiles_wide;
    for (std::size_t k = 0; k + 1 < found; k += 2) {
      // The span within the row, as fill_rect would clip it; the one
      // change of the whole polygon is counted below.
      const int from = std::max(static_cast<int>(std::ceil(beside_screen(crossings[k]))), 0);
      const int to = std::min(static_cast<int>(std::floor(beside_screen(crossings[k + 1]))), width - 1);
      if (from > to) continue;
      std::memset(row + from, value, static_cast<std::size_t>(to - from + 1));
      // A span is mostly one or two tiles: its ends marked by two stores,
      // the tiles between (a span over 64 pixels) by a fill, which is a
      // call (memory.fill in the browser build).
      const int first_tile = from >> shift_x, last_tile = to >> shift_x;
      row_tiles[first_tile] = 1;
      row_tiles[last_tile] = 1;
      for (int tile = first_tile + 1; tile < last_tile; ++tile) row_tiles[tile] = 1;
    }
  }
  // Outline, closed, in the drawing colour and style.
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t j = (i + 1) % count;
    detail::draw_line(polypoints[2 * i], polypoints[2 * i + 1], polypoints[2 * j], polypoints[2 * j + 1]);
  }
  detail::count_change();
}

void settextstyle(int font, int direction, int charsize) {
  (void)font;       // the 8x8 font is the only one
  (void)direction;  // drawn horizontally
  machine.graphics.text_size = std::clamp(charsize, 1, 10);
}

void outtextxy(int x, int y, const char* text) {
  if (!detail::in_graphics() || !text) return;
  // The bitmap font is clipped a whole character at a time: a character
  // that does not fit on the screen entirely is left out.
  const detail::VideoMode& mode = machine.mode;
  const long long size = 8LL * machine.graphics.text_size;
  if (y < 0 || y + size > mode.height) return;
  for (std::size_t i = 0; text[i]; ++i) {
    const long long left = x + static_cast<long long>(i) * size;
    if (left + size > mode.width) break;
    if (left < 0) continue;
    detail::draw_glyph(static_cast<int>(left), y, static_cast<std::uint8_t>(text[i]), machine.graphics.colour,
                       machine.graphics.text_size, -1);
  }
  detail::count_change();
}

int textwidth(const char* text) {
  return text ? static_cast<int>(std::strlen(text)) * 8 * machine.graphics.text_size : 0;
}

int textheight(const char* text) {
  (void)text;
  return 8 * machine.graphics.text_size;
}

}  // namespace pc
