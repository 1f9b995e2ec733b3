// Nothing grows without bound over a long run: the grid makes 200,000
// passes (over half an hour of the program's 100 a second) and its resident
// size after them must be what it was after the first 20,000.
//
//   quorimax_bench --benchmark_filter=LongRun
//
// The panels are zoomed in ten times, so that most preimages land off their
// frames and the hash tables fill and grow to what the pictures need. The
// run fails when the resident size grows by more than 256 KiB; the counters
// give both sizes and the growth in KiB.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>

#include "bench_explorer.h"

namespace quorimax {

namespace {

// Resident size in KiB, from the second field of /proc/self/statm.
double ResidentKiB() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

void BM_LongRun(benchmark::State& state) {
  constexpr int kSettle = 20000;
  constexpr int kPasses = 200000;
  constexpr double kAllowedGrowthKiB = 256;
  for (auto _ : state) {
    bench::Explorer explorer(static_cast<int>(state.range(0)), bench::Layout::Grid);
    explorer.grid.Zoom(0.1);
    for (int i = 0; i < kSettle; ++i) explorer.grid.Update();
    const double settled = ResidentKiB();
    for (int i = kSettle; i < kPasses; ++i) explorer.grid.Update();
    const double after = ResidentKiB();
    state.counters["settled_KiB"] = settled;
    state.counters["after_KiB"] = after;
    state.counters["growth_KiB"] = after - settled;
    if (after - settled > kAllowedGrowthKiB) state.SkipWithError("the resident size grew over the long run");
  }
}
BENCHMARK(BM_LongRun)->DenseRange(2, 4)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

}  // namespace quorimax
