// The explorer's passes as its main loop runs them, against the root
// formulas alone on the very same points.
//
//   quorimax_bench --benchmark_filter='Grid|One'
//
// BM_Grid: JuliaArray::Update of the 3 x 3 grid, nine panels of 20 points,
// each followed by the grid's two mouse reads. BM_Panels: the nine panels'
// Julia::Update alone, without the mouse. BM_One: JuliaArray::Update of the
// single panel at full size with its 60 points (the grid's 20 tripled, as
// the layout button makes them). Before each timed pass the flocks are
// copied out; after it the root formulas run alone on those copies, timed
// apart: written lean (lean_roots.h, the limit) and as the engine has them
// (PreimageMap, what Julia::Update solves with). The benchmark's
// own time is the pass; the counters give the rates in preimages per
// second and "share", the time of the roots (lean or the engine's, which
// ever ran faster) over pass time: the part of a pass the root formulas
// take, which is 1 when nothing else costs; "engine_share" is the same for
// the engine's own roots.
//
// BM_PanelParts times the parts of the panels' steps apart.
// BM_GridRoots and BM_OneRoots run the engine's root formulas alone, and
// BM_GridLean and BM_OneLean the lean ones, on points recorded from a
// running grid.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "bench_explorer.h"
#include "frame.h"
#include "julia_array.h"
#include "lean_roots.h"
#include "preimage_map.h"
#include "rcomplex.h"

namespace quorimax {

namespace {

using bench::Explorer;
using bench::Layout;

// A pass as the main loop makes it, or the panels' own steps alone.
enum class Pass { Grid, Panels };

// The flocks of one pass, panel by panel.
using Flocks = std::vector<std::vector<Complex>>;

Flocks Copy(const std::vector<Julia*>& panels) {
  Flocks flocks;
  for (const Julia* j : panels) flocks.emplace_back(j->flock, j->flock + j->runflockcount);
  return flocks;
}

void SolveAll(const std::vector<Julia*>& panels, const Flocks& flocks) {
  Complex out[4];
  for (std::size_t p = 0; p < panels.size(); ++p) {
    const PreimageMap solve(*panels[p]);
    for (const Complex& z : flocks[p]) {
      solve(z, out);
      benchmark::DoNotOptimize(out);
    }
  }
}

// The lean formulas on the same points; false when a root differs from the
// engine's in any bit, which would make them no limit of it. The timed
// loop has nothing of the check in it.
bool SolveLean(const std::vector<Julia*>& panels, const std::vector<bench::lean::Map>& maps, const Flocks& flocks,
               bool check) {
  Complex out[4];
  for (std::size_t p = 0; p < panels.size(); ++p) {
    if (!check) {
      // A local copy, as SolveAll's PreimageMap is: the map's parts can
      // stay in registers across the clobbers of DoNotOptimize.
      const bench::lean::Map map = maps[p];
      for (const Complex& z : flocks[p]) {
        map.preimages(z, out);
        benchmark::DoNotOptimize(out);
      }
      continue;
    }
    const int d = panels[p]->rundegree;
    for (const Complex& z : flocks[p]) {
      maps[p].preimages(z, out);
      panels[p]->JuliaPreimage(z);
      if (std::memcmp(out, panels[p]->image, d * sizeof(Complex)) != 0) return false;
    }
  }
  return true;
}

std::vector<bench::lean::Map> Maps(const std::vector<Julia*>& panels) {
  std::vector<bench::lean::Map> maps;
  for (const Julia* j : panels) maps.emplace_back(*j);
  return maps;
}

double Preimages(const std::vector<Julia*>& panels) {
  double n = 0;
  for (const Julia* j : panels) n += static_cast<double>(j->rundegree) * j->runflockcount;
  return n;
}

void RunPasses(benchmark::State& state, Layout layout, Pass pass) {
  Explorer explorer(static_cast<int>(state.range(0)), layout);
  const std::vector<Julia*> panels = explorer.panels();
  const std::vector<bench::lean::Map> maps = Maps(panels);
  if (!SolveLean(panels, maps, Copy(panels), true)) {
    state.SkipWithError("the lean roots differ from the engine's");
    return;
  }
  using Clock = std::chrono::steady_clock;
  double pass_seconds = 0, roots_seconds = 0, lean_seconds = 0;
  for (auto _ : state) {
    const Flocks flocks = Copy(panels);
    const Clock::time_point t0 = Clock::now();
    if (pass == Pass::Grid) {
      benchmark::DoNotOptimize(explorer.grid.Update());
    } else {
      for (Julia* j : panels) j->Update();
    }
    const Clock::time_point t1 = Clock::now();
    SolveAll(panels, flocks);
    const Clock::time_point t2 = Clock::now();
    SolveLean(panels, maps, flocks, false);
    const Clock::time_point t3 = Clock::now();
    const double pass = std::chrono::duration<double>(t1 - t0).count();
    pass_seconds += pass;
    roots_seconds += std::chrono::duration<double>(t2 - t1).count();
    lean_seconds += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(pass);
  }
  const double preimages = Preimages(panels) * static_cast<double>(state.iterations());
  state.counters["pass_pre/s"] = preimages / pass_seconds;
  state.counters["roots_pre/s"] = preimages / roots_seconds;
  state.counters["lean_pre/s"] = preimages / lean_seconds;
  // The limit is the faster of the two formulations of the same bits, so
  // that no share can pass 1.
  state.counters["share"] = std::min(lean_seconds, roots_seconds) / pass_seconds;
  state.counters["engine_share"] = roots_seconds / pass_seconds;
}

// The parts of the nine panels' steps, timed apart in ns a pass: the lean
// roots of the pass's points, the solve-and-count loop (ComputeStowKeys)
// less those roots, the sort's placing, and painting with the flock's copy.
// The grid's mouse reads are BM_Grid less BM_Panels.
void BM_PanelParts(benchmark::State& state) {
  Explorer explorer(static_cast<int>(state.range(0)), Layout::Grid);
  const std::vector<Julia*> panels = explorer.panels();
  const std::vector<bench::lean::Map> maps = Maps(panels);
  using Clock = std::chrono::steady_clock;
  const auto ns = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::nano>(b - a).count();
  };
  double solve_count = 0, place = 0, show = 0, roots = 0;
  for (auto _ : state) {
    const Flocks flocks = Copy(panels);
    for (Julia* j : panels) {
      j->frameptr->viewscreen();
      const Clock::time_point t0 = Clock::now();
      const int highest = j->ComputeStowKeys();
      const Clock::time_point t1 = Clock::now();
      j->Place(highest);
      const Clock::time_point t2 = Clock::now();
      j->ShowCopy();
      j->frameptr->unviewscreen();
      const Clock::time_point t3 = Clock::now();
      solve_count += ns(t0, t1);
      place += ns(t1, t2);
      show += ns(t2, t3);
    }
    const Clock::time_point t4 = Clock::now();
    SolveLean(panels, maps, flocks, false);
    roots += ns(t4, Clock::now());
  }
  const double passes = static_cast<double>(state.iterations());
  state.counters["roots_ns"] = roots / passes;
  state.counters["counting_ns"] = (solve_count - roots) / passes;
  state.counters["place_ns"] = place / passes;
  state.counters["show_ns"] = show / passes;
}
BENCHMARK(BM_PanelParts)->DenseRange(2, 4);

enum class Roots { Engine, Lean };

// The root formulas alone, cycling through 64 recorded passes.
void RunRoots(benchmark::State& state, Layout layout, Roots roots) {
  Explorer explorer(static_cast<int>(state.range(0)), layout);
  const std::vector<Julia*> panels = explorer.panels();
  std::vector<Flocks> recorded;
  for (int i = 0; i < 64; ++i) {
    recorded.push_back(Copy(panels));
    explorer.grid.Update();
  }
  const std::vector<bench::lean::Map> maps = Maps(panels);
  std::size_t next = 0;
  for (auto _ : state) {
    if (roots == Roots::Engine) {
      SolveAll(panels, recorded[next]);
    } else {
      SolveLean(panels, maps, recorded[next], false);
    }
    next = (next + 1) % recorded.size();
  }
  state.counters["pre/s"] = benchmark::Counter(Preimages(panels) * static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
}

void BM_Grid(benchmark::State& s) { RunPasses(s, Layout::Grid, Pass::Grid); }
void BM_Panels(benchmark::State& s) { RunPasses(s, Layout::Grid, Pass::Panels); }
void BM_One(benchmark::State& s) { RunPasses(s, Layout::One, Pass::Grid); }
void BM_GridRoots(benchmark::State& s) { RunRoots(s, Layout::Grid, Roots::Engine); }
void BM_OneRoots(benchmark::State& s) { RunRoots(s, Layout::One, Roots::Engine); }
void BM_GridLean(benchmark::State& s) { RunRoots(s, Layout::Grid, Roots::Lean); }
void BM_OneLean(benchmark::State& s) { RunRoots(s, Layout::One, Roots::Lean); }
BENCHMARK(BM_Grid)->DenseRange(2, 4)->UseManualTime();
BENCHMARK(BM_Panels)->DenseRange(2, 4)->UseManualTime();
BENCHMARK(BM_GridRoots)->DenseRange(2, 4);
BENCHMARK(BM_GridLean)->DenseRange(2, 4);
BENCHMARK(BM_One)->DenseRange(2, 4)->UseManualTime();
BENCHMARK(BM_OneRoots)->DenseRange(2, 4);
BENCHMARK(BM_OneLean)->DenseRange(2, 4);

}  // namespace

}  // namespace quorimax
