// The renderer's knobs, each with the reason for its value. The option
// table quotes them in --help and the manual page, and DESIGN.md explains
// the parts they tune.
#pragma once

namespace quorimax::render {

// Orbits a run follows, whatever the threads: one for every
// kSamplesPerOrbit samples, up to kMaxOrbits. 60 is shared evenly by 2,
// 3, 4, 5, 6, 10, 12 and 15 threads (8 and 16 to within 7 %). Orbits do
// not see each other's paints until the round ends, so a small picture,
// which a single panel fills best, gets few: 2^18 samples is about the
// explorer's one panel, the 540 x 480 pixels beside its buttons, which one
// flock fills.
inline constexpr int kMaxOrbits = 60;
inline constexpr int kSamplesPerOrbit = 1 << 18;

// A round paints at least kMinStepsPerRound times each orbit's flock, and
// as many points as the picture has samples or kPaintsPerLit times as many
// as are lit so far, whichever is more, but at most kMaxPaints in all.
// So the set's size, not the poster's, sets a round's length once the set
// is found: sixteen paints a lit sample, the steps of the explorer's
// colour scale, leave each room to climb to the top count in a round. A
// zoomed view whose flocks land mostly off the picture still gets rounds
// long enough to find its part of the set before settling is judged.
// An orbit sees the others' paints two rounds late (so that no thread
// waits for a round to end), and meanwhile paints blind where they
// already did: half a million paints a round keeps that lag short, and
// took a fifth fewer preimages to settle than rounds of 2 million seen
// one round late (8000 x 6000, 60 orbits).
inline constexpr long kMinStepsPerRound = 8;
inline constexpr long kPaintsPerLit = 16;
inline constexpr long long kMaxPaints = 1 << 19;

// Settling is judged from the second round on: the first lights samples
// from nothing, and one that lit none (flocks still on their way to a
// zoomed view) would change nothing and look settled. A run that never
// settles still ends after kMaxRounds, far beyond the 50 to 300 rounds
// the default set takes at normal quality at 8000 x 6000 and 32000 x
// 24000.
inline constexpr int kMinRounds = 2;
inline constexpr int kMaxRounds = 4000;

// How long each quality runs the flocks: they stop once a round changes
// fewer than `settle` of the lit samples, after `restarts` restarts of the
// flocks. Each share is a tenth of the one before: the changes a round
// makes fall about geometrically, so each quality costs a few more rounds
// than the last. A restart sends every flock out again from a fresh random
// start, which reaches the thin parts of the set a settled flock no
// longer visits.
struct QualityLevel {
  const char* name;
  double settle;
  int restarts;
};
inline constexpr QualityLevel kQualities[] = {
    {"draft", 0.01, 0},
    {"normal", 0.001, 1},
    {"fine", 0.0001, 4},
};

// Off the picture an orbit counts hits coarsely, as a zoomed panel's table
// counts the pixels its frame would have at zoom 1: kCoarseCells a side of
// a square kCoarseSpan times the largest modulus of the flock's restart
// across (the set and half as much again around it), centred on 0. 512
// cells is about a panel's resolution, a quarter of a megabyte an orbit.
inline constexpr int kCoarseCells = 512;
inline constexpr double kCoarseSpan = 3.0;

// A movie frame is drawn from the tree of preimages of the map's largest
// fixed point (preimage_tree.h), a branch followed until its piece of the
// set is narrower than kTreeFineness of a sample: a hundredth leaves some
// tens of pieces in a sample the set crosses, so nearly every one reaches
// the top count and the frame lights what the settled poster lights (99 %
// of the pixels shared) with as few pixels on the outline's fringe short of
// it. kTreeMaxDepth bounds a branch that hardly shrinks. A frame that would
// need more than kTreeNodesPerSample nodes a sample (at least
// kTreeMinNodes), a view zoomed far into the set or a map that hardly
// contracts, is drawn by the poster's flocks instead: the tree's nodes
// cover the whole set whatever the view, some five a sample for the gallery's
// sets in their own views, a hundred for the slowest.
inline constexpr double kTreeFineness = 0.01;
inline constexpr int kTreeMaxDepth = 1000;
inline constexpr long long kTreeNodesPerSample = 128;
inline constexpr long long kTreeMinNodes = 1 << 22;

// A pyramid's region takes points from its images under the map
// (region_funnel.h), as far as they stay no wider than the whole picture
// over kFunnelWidest: wider ones the map bends too far for the box that
// finds their points to hold them closely. A deep region's images widen by
// the map's stretch each step, about twice, so a 2^20 pyramid's regions
// reach that width in some steps; kFunnelSteps bounds what following one
// point back costs.
inline constexpr int kFunnelSteps = 40;
inline constexpr double kFunnelWidest = 8.0;

// Output bands of this many pixel rows: a group of them, one a thread, is
// in memory at once, summed, packed and deflated on the drawing threads.
inline constexpr int kBandPixels = 64;

// The default point is a pixel of the explorer's 640 x 480 screen enlarged
// to the picture's height: one pixel a point for every this many rows.
inline constexpr int kExplorerScreenRows = 480;

}  // namespace quorimax::render
