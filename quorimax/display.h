// The abstract screen driver every view frame draws through; the explorer's
// two drivers are in screen_drivers.h, the renderer's off-screen one beside
// the renderer.
#pragma once

#include <cstdint>

namespace quorimax {

class Display {
 public:
  char name[20];
  std::int16_t minx;
  std::int16_t miny;
  std::int16_t maxx;
  std::int16_t maxy;
  std::int16_t midx;
  std::int16_t midy;
  std::uint8_t maxcolor;

  Display();
  virtual ~Display() = default;

  virtual void open() {}
  virtual void clear() {}
  virtual void pixel(std::int16_t, std::int16_t, std::uint8_t) {}
  virtual std::uint8_t readpixel(std::int16_t, std::int16_t) { return 0; }
  virtual void box(std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
  virtual void textmode() {}
  virtual void graphicsmode() {}
  virtual void close() {}

  // Many pixels at a time, so that a view frame need not make a virtual call
  // for every pixel it reads or paints.
  // A driver whose pixels lie in memory hands out a view of them for
  // reading, with its bounds; pixel (x, y) is at y * width + x. The base
  // class has none (null pixels, 0 x 0): read through readpixel. The view
  // may change with the mode, so users fetch it anew before each batch of
  // reads and drop it after.
  struct Pixelview {
    const std::uint8_t* pixels;
    int width;
    int height;
  };
  virtual Pixelview pixelview() { return {nullptr, 0, 0}; }
  // Paints count pixels given as (x, y, colour 0 .. 255) triples, in order,
  // as that many calls of pixel would; the base class makes those calls.
  virtual void pixels(const int* spots, int count);

  char* Name() { return name; }
  std::int16_t readminx() const { return minx; }
  std::int16_t readminy() const { return miny; }
  std::int16_t readmaxx() const { return maxx; }
  std::int16_t readmaxy() const { return maxy; }
  std::int16_t readmidx() const { return midx; }
  std::int16_t readmidy() const { return midy; }
  std::uint8_t readmaxcolor() const { return maxcolor; }

  // A random column, row or colour of the drawing area.
  std::int16_t randx();
  std::int16_t randy();
  std::uint8_t randcolor();
  // The outline one pixel outside the drawing area.
  void framebox(std::int16_t color);
};

}  // namespace quorimax
