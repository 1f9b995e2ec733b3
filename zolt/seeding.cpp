#include "seeding.h"

#include <algorithm>
#include <cmath>

#include "pc/graphics.h"
#include "pc/system.h"
#include "screen.h"
#include "trail.h"

namespace zolt {

namespace {

// Pi as the program has always written it, to ten digits rather than full
// precision: the waves of rule 4, and so their seeds, depend on it.
constexpr double PI = 3.141592653;

// The current seed path of rules 3 and 4, drawn when a path starts.
double horizontal;  // 1: left to right, 0: bottom to top
double xstart, xend, ystart, yend;
double slope, freq, amp;

// Rule 1: the grid, resolution by resolution.
fpair gridseed() {
  const fpair fp = grid();
  screenstep = screenstep + 1;
  if (screenstep >= std::int32_t{resolution} * resolution) {
    screenstep = 0;
    resolution = resolution + 20;
    if (gdriver != pc::CGA) randomizepalette();
    if (resolution > maxx) {
      pc::cleardevice();
      restartring();
      resolution = 10;
      alpha = alpha + 0.5;
    }
  }
  return fp;
}

// Rule 2: along the window's diagonal, a new alpha for every sweep.
fpair diagonalseed() {
  const fpair fp{lox + screenstep * (hix - lox) / maxx, loy + screenstep * (hiy - loy) / maxx};
  screenstep = screenstep + 1;
  // ">=" rather than "==": after a switch to a narrower mode the sweep may
  // already be past its end, and must still end.
  if (screenstep >= maxx - 1) {
    screenstep = 0;
    alpha = alpha + 0.5;
    if (alpha > 5.0) alpha = -5.0;
    pc::cleardevice();
    restartring();
  }
  return fp;
}

// The end of a line or wave path of rules 3 and 4.
void advancepath() {
  screenstep = screenstep + 1;
  if (screenstep >= (horizontal == 1 ? maxx : maxy)) screenstep = 0;
}

// A line or wave path of rules 3 and 4 once its direction is drawn: the
// two ends across it, which only enter through the slope.
void startline() {
  if (horizontal == 1) {
    ystart = randomy();
    yend = randomy();
    slope = (yend - ystart) / (hix - lox);
  } else {
    xstart = randomx();
    xend = randomx();
    slope = (xend - xstart) / (hiy - loy);
  }
}

// The point of the straight line at `screenstep`.
fpair linepoint() {
  const double s = screenstep;
  if (horizontal == 1) return {lox + s * (hix - lox) / maxx, ystart + s * slope * (hiy - loy) / maxx};
  return {xstart + s * slope * (hix - lox) / maxy, loy + s * (hiy - loy) / maxy};
}

// Rule 3: straight lines at random.
fpair lineseed() {
  if (screenstep == 0) {
    horizontal = randomint(2);
    startline();
    randomizepalette();
  }
  const fpair fp = linepoint();
  advancepath();
  return fp;
}

// The wave's amplitude in pixels: up to the smallest of the four distances
// below, plus 10. World values and the pixel count are mixed as the program
// always has; with the default window this can come out negative, which
// turns the wave over. Kept in a double: a window from a file may be far
// larger than any integer.
double amplitudepixels(double start, double end, double extent) {
  const double r = pc::rand15();
  const double m = std::min({start, extent - start, end, extent - end});
  return std::trunc(r * m / 32768) + 10;
}

// Rule 4: sine waves along random lines.
fpair waveseed() {
  if (screenstep == 0) {
    horizontal = randomint(2);
    const int k = randomint(7) + 2;
    freq = 2 * k * PI / (hix - lox);  // 4 to 16 half waves across the width
    startline();
    amp = horizontal == 1 ? amplitudepixels(ystart, yend, maxy) * (hiy - loy) / maxy
                          : amplitudepixels(xstart, xend, maxx) * (hix - lox) / maxx;
  }
  // The wave swings to either side of the line.
  fpair fp = linepoint();
  if (horizontal == 1) {
    fp.y = fp.y + amp * std::sin((fp.x - lox) * freq);
  } else {
    fp.x = fp.x + amp * std::sin((fp.y - loy) * freq);
  }
  advancepath();
  return fp;
}

}  // namespace

std::int16_t randomint(std::int16_t n) {
  return static_cast<std::int16_t>(std::int32_t{pc::rand15()} * n / 32768);
}

double randomx() { return lox + randomint(32767) * (hix - lox) / 32767.0; }

double randomy() { return loy + randomint(32767) * (hiy - loy) / 32767.0; }

fpair randompoint() {
  const double x = randomx();
  const double y = randomy();
  return {x, y};
}

// Column and row follow the ring slot, not the position on the grid, so a
// new resolution starts wherever the ring happens to be.
fpair grid() {
  const std::int32_t column = step % resolution;
  const std::int32_t row = step / resolution;
  return {lox + column * ((hix - lox) / resolution), loy + row * ((hiy - loy) / resolution)};
}

fpair startfp() {
  switch (steptype) {
    case 1: return gridseed();
    case 2: return diagonalseed();
    case 3: return lineseed();
    case 4: return waveseed();
    default: return randompoint();  // 0, and any other value from a file
  }
}

}  // namespace zolt
