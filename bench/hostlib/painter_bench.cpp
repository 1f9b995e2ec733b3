// What painting a frame into a window's own pixels costs: a 640x480
// screen of colour numbers shown in a 1280x960 window, for the two kinds
// of change the programs make: a flock of points, each moved a little a
// frame (each a 64-pixel tile of the change map), and filled shapes.
// painted_per_frame is the window pixels reported painted.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "surface_painter.h"

namespace {

using pc::hostlib::Box;

constexpr int kWidth = 640, kHeight = 480, kWindowWidth = 1280, kWindowHeight = 960, kTile = 64;

// change(pixels, parts, random): one frame's drawing and the parts it marks.
template <typename Change>
void paint(benchmark::State& state, Change change) {
  std::vector<std::uint32_t> surface(static_cast<std::size_t>(kWindowWidth) * kWindowHeight);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight, 0);
  std::uint32_t palette[256];
  for (std::uint32_t i = 0; i < 256; ++i) palette[i] = 0x010203u * i;
  pc::hostlib::SurfacePainter painter;
  painter.layout(Box{0, 0, kWindowWidth, kWindowHeight}, kWidth, kHeight);
  painter.set_palette(palette);
  painter.paint_indexed(pixels.data(), Box{0, 0, kWidth, kHeight}, true, surface.data(), kWindowWidth);
  std::mt19937 random(1);
  std::vector<Box> parts;
  long painted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    parts.clear();
    change(pixels, parts, random);
    state.ResumeTiming();
    painter.set_palette(palette);
    for (const Box& part : parts) {
      const Box area = painter.paint_indexed(pixels.data(), part, false, surface.data(), kWindowWidth);
      painted += static_cast<long>(area.width) * area.height;
    }
  }
  state.counters["painted_per_frame"] = benchmark::Counter(static_cast<double>(painted) / state.iterations());
}

void Flock(benchmark::State& state) {
  std::vector<int> points(3000);
  std::mt19937 place(2);
  for (int& point : points) point = static_cast<int>(place() % (kWidth * kHeight));
  paint(state, [&](std::vector<std::uint8_t>& pixels, std::vector<Box>& parts, std::mt19937& random) {
    auto mark = [&](int point) { parts.push_back(Box{point % kWidth / kTile * kTile, point / kWidth, kTile, 1}); };
    for (int& point : points) {
      pixels[point] = 0;
      mark(point);
      point = static_cast<int>((point + 1 + random() % 3) % (kWidth * kHeight));
      pixels[point] = static_cast<std::uint8_t>(1 + random() % 15);
      mark(point);
    }
  });
}
BENCHMARK(Flock);

void Shapes(benchmark::State& state) {
  paint(state, [](std::vector<std::uint8_t>& pixels, std::vector<Box>& parts, std::mt19937& random) {
    for (int shape = 0; shape < 4; ++shape) {
      const int x = static_cast<int>(random() % (kWidth - 100)), y = static_cast<int>(random() % (kHeight - 60));
      const auto colour = static_cast<std::uint8_t>(random() % 16);
      for (int row = y; row < y + 60; ++row) std::fill_n(pixels.begin() + row * kWidth + x, 100, colour);
      parts.push_back(Box{x / kTile * kTile, y, (x + 100 + kTile - 1) / kTile * kTile - x / kTile * kTile, 60});
    }
  });
}
BENCHMARK(Shapes);

}  // namespace

BENCHMARK_MAIN();
