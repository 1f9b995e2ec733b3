// Encoding cost per frame of a GIF clip of a 640x480 16-colour screen. The
// figures are per frame; bytes_per_frame says how large the clip grows.
// Frames come 1/30 s apart, so none is merged with the next and every one
// is encoded. CaptureFrame is what the program's own thread pays: the copy
// of the screen handed to the encoder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "gif_clip.h"
#include "screen_recorder.h"

namespace {

pc::hostlib::IndexedFrame vga_frame() {
  pc::hostlib::IndexedFrame frame;
  frame.width = 640;
  frame.height = 480;
  frame.pixels.assign(640 * 480, 0);
  for (std::uint32_t i = 0; i < 16; ++i) frame.rgb.push_back(i * 0x101010u);
  return frame;
}

std::string clip_path() {
  return (std::filesystem::temp_directory_path() /
          ("pc-recording-bench-" + std::to_string(getpid()) + ".gif"))
      .string();
}

// changed(frame, n): what frame n changes on the screen.
template <typename Change>
void record(benchmark::State& state, Change changed) {
  const std::string path = clip_path();
  pc::hostlib::GifClip clip;
  std::string error;
  if (!clip.open(path, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  pc::hostlib::IndexedFrame frame = vga_frame();
  long n = 0;
  for (auto _ : state) {
    changed(frame, n);
    clip.add(frame, n / 30.0);
    ++n;
  }
  clip.finish(n / 30.0, error);
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(clip.bytes_written()) / static_cast<double>(n));
  std::remove(path.c_str());
}

// A few dozen trail points a frame scattered over the screen, as zolt draws.
void ScatteredPoints(benchmark::State& state) {
  record(state, [](pc::hostlib::IndexedFrame& frame, long n) {
    for (int i = 0; i < 40; ++i) {
      const std::size_t at = (static_cast<std::size_t>(n) * 7919 + i * 104729) % frame.pixels.size();
      frame.pixels[at] = static_cast<std::uint8_t>(1 + (n + i) % 15);
    }
  });
}
BENCHMARK(ScatteredPoints);

// A short stretch of curve in one corner, as velko3 traces.
void LocalStroke(benchmark::State& state) {
  record(state, [](pc::hostlib::IndexedFrame& frame, long n) {
    const int x0 = static_cast<int>(n * 3 % 600), y0 = static_cast<int>(n * 2 % 440);
    for (int i = 0; i < 30; ++i) frame.pixels[(y0 + i) * 640 + x0 + i] = static_cast<std::uint8_t>(1 + n % 15);
  });
}
BENCHMARK(LocalStroke);

// A palette change: the whole screen is stored again.
void PaletteChange(benchmark::State& state) {
  record(state, [](pc::hostlib::IndexedFrame& frame, long n) {
    if (n == 0)
      for (std::size_t i = 0; i < frame.pixels.size(); ++i) frame.pixels[i] = static_cast<std::uint8_t>(i * 31 % 16);
    frame.rgb[1 + n % 15] = static_cast<std::uint32_t>(n * 0x030507) & 0xFFFFFF;
  });
}
BENCHMARK(PaletteChange);

void CaptureFrame(benchmark::State& state) {
  std::vector<std::uint8_t> pixels(640 * 480, 3);
  pc::ScreenView view{};
  view.kind = pc::ScreenKind::Graphics16;
  view.width = 640;
  view.height = 480;
  view.pixels = pixels.data();
  view.colour_count = 16;
  for (auto _ : state) {
    pc::hostlib::IndexedFrame frame;  // each frame queued is a new one
    pc::hostlib::capture_frame(view, frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}
BENCHMARK(CaptureFrame);

}  // namespace

BENCHMARK_MAIN();
