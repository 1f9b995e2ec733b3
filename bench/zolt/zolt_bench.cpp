// Trails per second with nothing to slow them down: the headless host does
// not pace, so this is what the pace setting divides down.
#include <benchmark/benchmark.h>

#include "globals.h"
#include "headless_host.h"
#include "pc/graphics.h"
#include "pc/host.h"
#include "screen.h"
#include "trail.h"

namespace {

void trails(benchmark::State& state, bool full) {
  pc::HeadlessHost host("polls 2000000000\n");
  pc::attach_host(&host);
  pc::run_program([&] {
    zolt::initglobals();
    zolt::gdriver = pc::VGA;
    zolt::gmode = pc::VGAHI;
    zolt::startgraphics();
    zolt::flavor = static_cast<std::int16_t>(state.range(0));
    zolt::steptype = static_cast<std::int16_t>(state.range(1));
    if (full) {
      for (int k = 0; k < zolt::RINGSIZE; ++k) zolt::trail();
    }
    for (auto _ : state) {
      if (!full && zolt::fullflag == 1) {
        state.PauseTiming();
        zolt::restartring();
        pc::cleardevice();
        state.ResumeTiming();
      }
      zolt::trail();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["polls"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * (full ? 2 * zolt::maxiteration + 1 : zolt::maxiteration + 1),
        benchmark::Counter::kIsRate);
    return 0;
  });
}

// Arguments: flavor, seeding rule. 50 steps a trail, as at start-up.
void BM_TrailsFilling(benchmark::State& state) { trails(state, false); }
void BM_TrailsErasing(benchmark::State& state) { trails(state, true); }

BENCHMARK(BM_TrailsFilling)->Args({0, 4})->Args({0, 0});
BENCHMARK(BM_TrailsErasing)->Args({0, 4})->Args({-1, 4})->Args({1, 4})->Args({2, 4})->Args({16, 4});

}  // namespace

BENCHMARK_MAIN();
