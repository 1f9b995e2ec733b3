// Julia engine throughput on the headless machine.
//
//   quorimax_bench                       all benchmarks
//   quorimax_bench --benchmark_filter=Update
//
// Update runs a panel the way the main loop does, drawing through a
// BGIdisplay on the emulated VGA screen, in a grid-sized frame (175 x 155,
// up to 100 points) and a full-size one (533 x 471, up to 200 points). The
// table and the screen fill up as the picture builds, so each run first
// warms the panel up and reports the steady state. "preimages" is
// degree x flockcount per Update; "offframe" the share of the last step's
// preimages counted in the table; "table" its length at the end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "bench_explorer.h"
#include "bench_machine.h"
#include "frame.h"
#include "julia.h"
#include "pc/system.h"
#include "rcomplex.h"

namespace quorimax {

namespace {

using bench::Choose;
using bench::Machine;
using bench::machine;

struct Panel {
  std::int16_t left, top, right, bottom;
  int flock;
  double zoom;
};

constexpr Panel kGrid{110, 10, 284, 164, 100, 1.0};   // 175 x 155
constexpr Panel kFull{102, 4, 634, 474, 200, 1.0};    // 533 x 471
// Zoomed in ten times on the seed point: most preimages fall off the frame
// and are counted in the table, which grows.
constexpr Panel kGridZoomed{110, 10, 284, 164, 100, 0.1};

enum class Sorting { Counting, Library };

void RunUpdate(benchmark::State& state, const Panel& panel, Sorting sorting) {
  Machine& m = machine();
  const int degree = static_cast<int>(state.range(0));
  pc::srand15(7);
  m.display.clear();
  Julia j;
  Choose(j, degree);
  j.flockcount = static_cast<std::int16_t>(panel.flock);
  j.InstallDisplay(&m.display);
  j.frameptr->Set(panel.left, panel.top, panel.right, panel.bottom);
  j.Reset(panel.flock > 100 ? 1 : 0);
  if (panel.zoom != 1.0) {
    j.Zoom(panel.zoom);
    j.Pan(j.seed.re / panel.zoom, j.seed.im / panel.zoom);
  }
  for (int i = 0; i < 200; ++i) j.Update();

  for (auto _ : state) {
    if (sorting == Sorting::Counting) {
      j.Update();
    } else {
      // The screen read directly as Update reads it, so that only the sort
      // differs.
      j.frameptr->viewscreen();
      j.ComputeStow();
      std::qsort(j.flockimage, static_cast<std::size_t>(j.degree * j.flockcount), sizeof(Imagepair),
                 Imagepair_sort);
      j.ShowCopy();
      j.frameptr->unviewscreen();
    }
    benchmark::DoNotOptimize(j.flock[0]);
  }
  const double preimages = static_cast<double>(degree) * j.flockcount;
  state.counters["preimages"] =
      benchmark::Counter(preimages * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["table"] = static_cast<double>(j.hashlength);
  // Share of the last step's preimages that went to the table (off frame).
  int offframe = 0;
  for (int i = 0; i < degree * j.flockcount; ++i) offframe += j.flockimage[i].inframe == 0;
  state.counters["offframe"] = offframe / preimages;
  m.display.clear();
}

void BM_UpdateGrid(benchmark::State& s) { RunUpdate(s, kGrid, Sorting::Counting); }
void BM_UpdateFull(benchmark::State& s) { RunUpdate(s, kFull, Sorting::Counting); }
void BM_UpdateGridLibrarySort(benchmark::State& s) { RunUpdate(s, kGrid, Sorting::Library); }
void BM_UpdateFullLibrarySort(benchmark::State& s) { RunUpdate(s, kFull, Sorting::Library); }
void BM_UpdateGridZoomed(benchmark::State& s) { RunUpdate(s, kGridZoomed, Sorting::Counting); }
BENCHMARK(BM_UpdateGrid)->DenseRange(2, 4);
BENCHMARK(BM_UpdateGridZoomed)->DenseRange(2, 4);
BENCHMARK(BM_UpdateFull)->DenseRange(2, 4);
BENCHMARK(BM_UpdateGridLibrarySort)->DenseRange(2, 4);
BENCHMARK(BM_UpdateFullLibrarySort)->DenseRange(2, 4);

// Points spread over the region where flocks live.
std::vector<Complex> Points() {
  std::vector<Complex> points;
  for (int i = 0; i < 1024; ++i) {
    const double a = i * 2.399963, r = 1.5 * std::sqrt((i + 0.5) / 1024.0);
    points.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  return points;
}

template <typename Solve>
void RunSolver(benchmark::State& state, Solve solve) {
  const std::vector<Complex> points = Points();
  std::size_t i = 0;
  Complex out[4];
  for (auto _ : state) {
    solve(points[i], out);
    benchmark::DoNotOptimize(out);
    i = (i + 1) & 1023;
  }
  state.counters["solves"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

const Complex kC(-0.054033, 0.22306034), kK(-0.00555353, -0.644392), kQ(-0.7, 0.4);

void BM_Sqrt(benchmark::State& s) {
  RunSolver(s, [](const Complex& w, Complex* out) { out[0] = Sqrt(w - kC); });
}
void BM_Cuberoot(benchmark::State& s) {
  RunSolver(s, [](const Complex& w, Complex* out) { Cuberoot(w, out[0], out[1], out[2]); });
}
void BM_CubicSolveLeadZero(benchmark::State& s) {
  RunSolver(s, [](const Complex& w, Complex* out) { CubicSolveLeadZero(Complex(0.0), kK, kC - w, out); });
}
void BM_CubicSolveOne(benchmark::State& s) {
  RunSolver(s, [](const Complex& w, Complex* out) { CubicSolveOne(-kQ, w, kK, out[0]); });
}
void BM_QuarticSolve(benchmark::State& s) {
  RunSolver(s, [](const Complex& w, Complex* out) { QuarticSolve(Complex(0.0), kQ, kK, kC - w, out); });
}
BENCHMARK(BM_Sqrt);
BENCHMARK(BM_Cuberoot);
BENCHMARK(BM_CubicSolveLeadZero);
BENCHMARK(BM_CubicSolveOne);
BENCHMARK(BM_QuarticSolve);

}  // namespace

}  // namespace quorimax

BENCHMARK_MAIN();
