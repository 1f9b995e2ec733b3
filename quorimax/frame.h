// A view frame: a rectangle of the screen that shows a window on the complex
// plane, with its pan position and zoom.
#pragma once

#include <cstdint>

#include "display.h"

namespace quorimax {

class Frame {
 public:
  Display* disp;  // not owned
  std::int16_t minx;
  std::int16_t miny;
  std::int16_t maxx;
  std::int16_t maxy;
  std::int16_t midx;
  std::int16_t midy;
  std::int16_t halfx;
  std::int16_t halfy;
  double cx;          // world point shown at the centre pixel
  double cy;
  double range;       // world distance from centre to top edge at zoom 1
  double scale;       // pixels per world unit
  double zoomfactor;  // below 1 magnifies

  // The display's pixels in memory while a panel computes (see viewscreen),
  // else none.
  Display::Pixelview view;

  explicit Frame(Display* dp);

  void InstallDisplay(Display* dp);
  void Set(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
  void setrange(double nurange);
  void mult_zoomscale(double mz);
  void pan(double dx, double dy);

  // Coordinates beyond this are not stored: everything kept fits an int16.
  static constexpr double kGuard = 32000.0;

  // Stores the world point's pixel; returns 1 when it lies inside the frame.
  // Inline: it runs for every preimage.
  std::uint8_t RealToPixel(double rx, double ry, std::int16_t& pixelx, std::int16_t& pixely) const {
    const double fx = (rx - cx) * scale + midx;
    const double fy = midy - (ry - cy) * scale;
    if (!store_pixel(fx, fy, pixelx, pixely)) return 0;
    return minx <= pixelx && pixelx <= maxx && miny <= pixely && pixely <= maxy;
  }
  // Stores the pixel the world point would have at zoom factor 1.
  void RealToBasePixel(double rx, double ry, std::int16_t& pixelx, std::int16_t& pixely) const;

  // Between viewscreen and unviewscreen readpixel reads the display's memory
  // directly where it has a view, which spares a virtual call a pixel. A
  // panel takes the view for one step; the display may change it between
  // steps (a mode change).
  void viewscreen() { view = disp->pixelview(); }
  void unviewscreen() { view = {nullptr, 0, 0}; }

  void pixel(std::int16_t x, std::int16_t y, std::int16_t color);
  // Paints count (x, y, colour) triples in order with one call of the
  // display, as that many calls of pixel would.
  void pixels(const int* spots, int count) { disp->pixels(spots, count); }
  std::uint8_t readpixel(std::int16_t x, std::int16_t y) const {
    if (static_cast<unsigned>(x) < static_cast<unsigned>(view.width) &&
        static_cast<unsigned>(y) < static_cast<unsigned>(view.height)) {
      return view.pixels[y * view.width + x];
    }
    return disp->readpixel(x, y);
  }
  std::uint8_t readmaxcolor() const;
  void framebox(std::int16_t col);

  std::int16_t GetMinx() const { return minx; }
  std::int16_t GetMiny() const { return miny; }
  std::int16_t GetMaxx() const { return maxx; }
  std::int16_t GetMaxy() const { return maxy; }
  std::int16_t GetMidx() const { return midx; }
  std::int16_t GetMidy() const { return midy; }

 private:
  // Pixels per world unit follow from halfy, range and zoomfactor: called
  // whenever one of them changes.
  void rescale();

  // Truncates (fx, fy) into the pixel; a point beyond the guard (or not a
  // number: it fails both tests) gets (0, 0) and false.
  static bool store_pixel(double fx, double fy, std::int16_t& pixelx, std::int16_t& pixely) {
    if (!(fx >= -kGuard && fx <= kGuard) || !(fy >= -kGuard && fy <= kGuard)) {
      pixely = 0;
      pixelx = 0;
      return false;
    }
    pixelx = static_cast<std::int16_t>(fx);
    pixely = static_cast<std::int16_t>(fy);
    return true;
  }
};

}  // namespace quorimax
