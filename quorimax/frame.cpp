// View frames: world-to-pixel mapping, pan and zoom.
#include "frame.h"

#include "display.h"

namespace quorimax {

// Keeps a centre point and a scale in pixels per world unit that place world points in a screen
// rectangle. Installing a display runs Set over its whole drawing area. Set also resets pan, range
// and zoom, so other values must be applied after it.
Frame::Frame(Display* dp) : view{nullptr, 0, 0} { InstallDisplay(dp); }

// Rows 0 to 479 give halfy 239: range 2 at zoomfactor 1 makes 119.5 pixels per unit, zoomfactor
// 0.5 makes 239.
void Frame::rescale() { scale = halfy / (range * zoomfactor); }

void Frame::InstallDisplay(Display* dp) {
  disp = dp;
  // Otherwise readpixel could go on reading the previous display's memory.
  unviewscreen();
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

// Scaling by zoomfactor makes equal steps shift the picture equally far on screen at any zoom.
void Frame::pan(double dx, double dy) {
  cx = cx + zoomfactor * dx;
  cy = cy + zoomfactor * dy;
}

void Frame::RealToBasePixel(double rx, double ry, std::int16_t& pixelx,
                            std::int16_t& pixely) const {
  // Cancels the zoom, leaving halfy / range; the pan still counts.
  const double basescale = scale * zoomfactor;
  const double fx = midx + (rx - cx) * basescale;
  const double fy = midy - (ry - cy) * basescale;
  store_pixel(fx, fy, pixelx, pixely);
}

void Frame::pixel(std::int16_t x, std::int16_t y, std::int16_t color) {
  disp->pixel(x, y, static_cast<std::uint8_t>(color));
}

std::uint8_t Frame::readmaxcolor() const { return disp->readmaxcolor(); }

void Frame::framebox(std::int16_t col) {
  disp->box(static_cast<std::int16_t>(minx - 1), static_cast<std::int16_t>(miny - 1),
            static_cast<std::int16_t>(maxx + 1), static_cast<std::int16_t>(maxy + 1), col);
}

}  // namespace quorimax
