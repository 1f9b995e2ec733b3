// View frames: world-to-pixel mapping, pan and zoom.
#include "frame.h"

#include "display.h"

namespace {

// Coordinates beyond this are not stored: everything kept fits an int16.
constexpr double kGuard = 32000.0;

bool within_guard(double f) {
  // Written so that a NaN fails too: it has no pixel either.
  return f >= -kGuard && f <= kGuard;
}

// Truncates (fx, fy) into the pixel; a point beyond the guard gets (0, 0)
// and false.
bool store_pixel(double fx, double fy, std::int16_t& pixelx, std::int16_t& pixely) {
  if (!within_guard(fx) || !within_guard(fy)) {
    pixely = 0;
    pixelx = 0;
    return false;
  }
  pixelx = static_cast<std::int16_t>(fx);
  pixely = static_cast<std::int16_t>(fy);
  return true;
}

}  // namespace

Frame::Frame(Display* dp) { InstallDisplay(dp); }

void Frame::rescale() { scale = halfy / (range * zoomfactor); }

void Frame::InstallDisplay(Display* dp) {
  disp = dp;
  Set(dp->readminx(), dp->readminy(), dp->readmaxx(), dp->readmaxy());
}

void Frame::Set(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  minx = left;
  miny = top;
  maxx = right;
  maxy = bottom;
  midx = static_cast<std::int16_t>((minx + maxx) / 2);
  midy = static_cast<std::int16_t>((miny + maxy) / 2);
  halfx = static_cast<std::int16_t>(midx - minx);
  halfy = static_cast<std::int16_t>(midy - miny);
  cx = 0.0;
  cy = 0.0;
  range = 2.0;
  zoomfactor = 1.0;
  rescale();
}

void Frame::setrange(double nurange) {
  range = nurange;
  rescale();
}

void Frame::mult_zoomscale(double mz) {
  zoomfactor = zoomfactor * mz;
  rescale();
}

void Frame::pan(double dx, double dy) {
  cx = cx + zoomfactor * dx;
  cy = cy + zoomfactor * dy;
}

std::uint8_t Frame::RealToPixel(double rx, double ry, std::int16_t& pixelx,
                                std::int16_t& pixely) const {
  const double fx = (rx - cx) * scale + midx;
  const double fy = midy - (ry - cy) * scale;
  if (!store_pixel(fx, fy, pixelx, pixely)) return 0;
  return minx <= pixelx && pixelx <= maxx && miny <= pixely && pixely <= maxy;
}

void Frame::RealToBasePixel(double rx, double ry, std::int16_t& pixelx,
                            std::int16_t& pixely) const {
  const double basescale = scale * zoomfactor;
  const double fx = midx + (rx - cx) * basescale;
  const double fy = midy - (ry - cy) * basescale;
  store_pixel(fx, fy, pixelx, pixely);
}

void Frame::pixel(std::int16_t x, std::int16_t y, std::int16_t color) {
  disp->pixel(x, y, static_cast<std::uint8_t>(color));
}

std::uint8_t Frame::readpixel(std::int16_t x, std::int16_t y) { return disp->readpixel(x, y); }

std::uint8_t Frame::readmaxcolor() const { return disp->readmaxcolor(); }

void Frame::framebox(std::int16_t col) {
  disp->box(static_cast<std::int16_t>(minx - 1), static_cast<std::int16_t>(miny - 1),
            static_cast<std::int16_t>(maxx + 1), static_cast<std::int16_t>(maxy + 1), col);
}
