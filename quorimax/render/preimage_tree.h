// A movie frame's sampling: every preimage of the map's largest fixed point,
// down the tree of preimages until a branch's piece of the set is finer than
// a sample. The points of that tree move continuously with the map's
// parameters whatever order its branches are taken in, and nothing in it is
// random or depends on what was drawn before, so a slow path's frames differ
// only where the set itself moved; the least-hit flocks of a poster instead
// go elsewhere at the least change of the set.
#pragma once

#include <atomic>

#include "julia_stream.h"
#include "poster_view.h"
#include "sample_counts.h"

namespace quorimax::render {

enum class TreeDrawn { drawn, too_large, cancelled };

// Paints every node of the tree into counts, one hit a node, on that many
// threads: the set's samples where its pieces are, each counting how many
// pieces lie there, the same on any number of threads. too_large when more
// than node_budget nodes would be needed (a view zoomed far into the set,
// or a map that hardly contracts), counts then left partly painted. Throws
// std::system_error when a thread cannot be started, once none is running.
TreeDrawn draw_preimage_tree(const JuliaParams& map, const SampleGrid& grid, long long node_budget, int threads,
                             const std::atomic<bool>& cancel, SampleCounts& counts);

}  // namespace quorimax::render
