// A view frame: a rectangle of the screen that shows a window on the complex
// plane, with its pan position and zoom.
#pragma once

#include <cstdint>

class Display;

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

  explicit Frame(Display* dp);

  void InstallDisplay(Display* dp);
  void Set(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
  void setrange(double nurange);
  void mult_zoomscale(double mz);
  void pan(double dx, double dy);

  // Stores the world point's pixel; returns 1 when it lies inside the frame.
  std::uint8_t RealToPixel(double rx, double ry, std::int16_t& pixelx, std::int16_t& pixely) const;
  // Stores the pixel the world point would have at zoom factor 1.
  void RealToBasePixel(double rx, double ry, std::int16_t& pixelx, std::int16_t& pixely) const;

  void pixel(std::int16_t x, std::int16_t y, std::int16_t color);
  std::uint8_t readpixel(std::int16_t x, std::int16_t y);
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
};
