// How fast the machine draws: items per second are pixels, lines,
// triangles or characters.
#include <benchmark/benchmark.h>

#include "headless_host.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "pc/host.h"

namespace {

// A VGA screen on a host whose script never ends during the benchmark.
class Screen {
 public:
  Screen() : host_("wait 3600000") {
    pc::attach_host(&host_);
    int driver = pc::DETECT, mode = 0;
    pc::initgraph(&driver, &mode, "");
  }
  ~Screen() { pc::attach_host(nullptr); }

 private:
  pc::HeadlessHost host_;
};

void Putpixel(benchmark::State& state) {
  Screen screen;
  unsigned position = 0;
  for (auto _ : state) {
    const unsigned x = position % 640, y = (position / 640) % 480;
    pc::putpixel(static_cast<int>(x), static_cast<int>(y), static_cast<int>(position & 15));
    ++position;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Putpixel);

void Getpixel(benchmark::State& state) {
  Screen screen;
  unsigned position = 0, sum = 0;
  for (auto _ : state) {
    sum += pc::getpixel(static_cast<int>(position % 640), static_cast<int>((position / 640) % 480));
    ++position;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Getpixel);

// Lines of about 100 pixels in all directions, thin and thick.
void Lines(benchmark::State& state) {
  Screen screen;
  pc::setlinestyle(pc::SOLID_LINE, 0, static_cast<int>(state.range(0)));
  int step = 0;
  for (auto _ : state) {
    const int x = 100 + step % 400, y = 100 + step % 250;
    pc::setcolor(step & 15);
    pc::line(x, y, x + 100 - (step % 200), y + 50 - (step % 100));
    ++step;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Lines)->Arg(pc::NORM_WIDTH)->Arg(pc::THICK_WIDTH);

// Filled triangles of about 2000 pixels each, as curves filled with
// triangles draw them.
void FilledTriangles(benchmark::State& state) {
  Screen screen;
  int step = 0;
  for (auto _ : state) {
    const int x = 50 + step % 500, y = 50 + step % 350;
    const int points[] = {x, y, x + 70, y + 10, x + 20, y + 60};
    pc::setcolor(15);
    pc::setfillstyle(pc::SOLID_FILL, step & 15);
    pc::fillpoly(3, points);
    ++step;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FilledTriangles);

// Graphics text, in characters.
void Text(benchmark::State& state) {
  Screen screen;
  const char line[] = "Julia sets by inverse iteration 0123456789";
  int step = 0;
  for (auto _ : state) {
    pc::outtextxy(step % 300, (step * 8) % 470, line);
    ++step;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sizeof line - 1));
}
BENCHMARK(Text);

// Console output in text mode, with scrolling, in characters.
void ConsolePrintf(benchmark::State& state) {
  pc::HeadlessHost host("wait 3600000");
  pc::attach_host(&host);
  for (auto _ : state) pc::printf("a = %.2f  b = %.2f  k = %.2f\n", 0.28, 1.73, 1.72);
  state.SetItemsProcessed(state.iterations() * 31);
  pc::attach_host(nullptr);
}
BENCHMARK(ConsolePrintf);

}  // namespace

BENCHMARK_MAIN();
