#include "preimage_tree.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "random_lock.h"
#include "render_knobs.h"
#include "render_roots.h"
#include "thread_team.h"

namespace quorimax::render {

namespace {

// Nodes between two looks at the cancel flag and the budget: well under a
// millisecond.
constexpr long long kLookEvery = 1 << 14;

// Subtrees shared out among the threads: enough that they end together.
constexpr std::size_t kSubtrees = 4096;

// The forward map's derivative, which scales a piece of the set by how much
// its preimage shrinks: z^2 + c, z^3 + k z + c, z^4 + q z^2 + k z + c.
Complex derivative(int degree, const Complex& z, const Complex& k, const Complex& q) {
  switch (degree) {
    case 2: return 2.0 * z;
    case 3: return 3.0 * z * z + k;
    default: return 4.0 * z * z * z + 2.0 * q * z + k;
  }
}

// A node of the tree and its piece of the set, about piece across: the image
// of the whole set under the branch of the inverse map that led to it.
struct Node {
  Complex z;
  double piece;
  int depth;
};

// What every thread's part of one tree shares.
struct TreeRun {
  const JuliaParams& map;
  const SampleGrid& grid;
  double finest;   // pieces narrower than this end their branch
  double largest;  // the whole set's, which no piece exceeds
  long long budget;
  const std::atomic<bool>& cancel;
  std::atomic<long long> nodes{0};
  std::atomic<bool> over{false};  // past the budget or cancelled
};

class Branches {
 public:
  Branches(TreeRun& run, SampleCounts* counts)
      : run_(run), roots_(run.map.degree, run.map.c, run.map.k, run.map.q), counts_(counts) {}
  ~Branches() { run_.nodes += unsaid_; }

  // Paints n; its children into out, none where its branch ends.
  int expand(const Node& n, Node* out) {
    paint(n.z);
    if (n.piece < run_.finest || n.depth >= kTreeMaxDepth) return 0;
    Complex image[4];
    roots_(n.z, image);
    int made = 0;
    for (int r = 0; r < run_.map.degree; ++r) {
      if (!Isfinite(image[r])) continue;
      // Near a critical point a preimage's piece is larger than the
      // derivative says; no piece is larger than the set.
      const double scale = derivative(run_.map.degree, image[r], run_.map.k, run_.map.q).Magnitude();
      out[made++] = Node{image[r], scale > 0.0 ? std::min(n.piece / scale, run_.largest) : run_.largest, n.depth + 1};
    }
    return made;
  }

  void visit(const Node& n) {
    if (++unsaid_ == kLookEvery) {
      run_.nodes += unsaid_;
      unsaid_ = 0;
      if (run_.nodes.load() > run_.budget || run_.cancel.load(std::memory_order_relaxed)) run_.over = true;
    }
    if (run_.over.load(std::memory_order_relaxed)) return;
    Node children[4];
    const int made = expand(n, children);
    for (int i = 0; i < made; ++i) visit(children[i]);
  }

 private:
  void paint(const Complex& z) {
    if (counts_ == nullptr) return;
    const SampleGrid& g = run_.grid;
    const double fx = (z.re - g.cx) * g.scale + g.midx;
    const double fy = g.midy - (z.im - g.cy) * g.scale;
    if (fx >= 0.0 && fx < g.width && fy >= 0.0 && fy < g.height)
      counts_->raise(static_cast<int>(fx), static_cast<int>(fy), 1, 0);
  }

  TreeRun& run_;
  RenderRoots roots_;
  SampleCounts* counts_;
  long long unsaid_ = 0;  // nodes not yet added to the run's
};

// The tree from root on threads threads, painted into counts unless null:
// its nodes, or -1 when over the budget or cancelled. The first levels are
// taken on this thread until there are subtrees enough to share out; each
// thread paints its own counts, added up at the end, and sums up to the top
// count do not depend on the order, so neither does the picture.
long long grow(const JuliaParams& map, const SampleGrid& grid, const Complex& root, double finest, long long budget,
               int threads, const std::atomic<bool>& cancel, SampleCounts* counts) {
  TreeRun run{map, grid, finest, std::max(2.0 * root.Magnitude(), 1e-300), budget, cancel};
  // The largest pieces are split first, so that no subtree holds much of
  // the work, and the subtrees go out largest first.
  const auto smaller = [](const Node& a, const Node& b) { return a.piece < b.piece; };
  std::vector<Node> subtrees{Node{root, run.largest, 0}};
  {
    Branches top(run, counts);
    while (!subtrees.empty() && subtrees.size() < kSubtrees) {
      std::pop_heap(subtrees.begin(), subtrees.end(), smaller);
      const Node n = subtrees.back();
      subtrees.pop_back();
      ++run.nodes;
      Node children[4];
      for (int i = 0, made = top.expand(n, children); i < made; ++i) {
        subtrees.push_back(children[i]);
        std::push_heap(subtrees.begin(), subtrees.end(), smaller);
      }
    }
  }
  std::sort_heap(subtrees.begin(), subtrees.end(), smaller);
  std::reverse(subtrees.begin(), subtrees.end());
  std::atomic<std::size_t> next_subtree{0};
  const int team = std::clamp<int>(threads, 1, static_cast<int>(std::max<std::size_t>(1, subtrees.size())));
  std::vector<std::unique_ptr<SampleCounts>> own(static_cast<std::size_t>(team));
  if (counts != nullptr)
    for (int t = 1; t < team; ++t) own[t] = std::make_unique<SampleCounts>(counts->width(), counts->height());
  run_team(
      team,
      [&](int t) {
        Branches part(run, t == 0 ? counts : own[t].get());
        for (std::size_t i; (i = next_subtree++) < subtrees.size();) part.visit(subtrees[i]);
      },
      [&] { run.over = true; });
  if (counts != nullptr)
    for (const auto& paints : own)
      if (paints) counts->add(*paints);
  const long long nodes = run.nodes.load();
  return run.over.load() || nodes > budget ? -1 : nodes;
}

}  // namespace

TreeDrawn draw_preimage_tree(const JuliaParams& map, const SampleGrid& grid, long long node_budget, int threads,
                             const std::atomic<bool>& cancel, SampleCounts& counts) {
  // The root is the one a panel's restart begins at, the fixed point of
  // largest modulus, which lies on the set for every map the renderer
  // draws.
  Julia j;
  seeded_start(j, map, 1, 0);
  const Complex root = j.seed;
  const double finest = kTreeFineness / grid.scale;
  // Trees whose pieces end 16 and 4 times coarser first, a small share of
  // the cost: the nodes grow as a power of the fineness, which the two
  // foretell, so a tree far beyond the budget is refused before it is
  // drawn rather than after. The power is at most 2, the plane's
  // dimension: where the coarsest tree alone says the whole fits, the
  // second is not needed.
  const long long coarse = grow(map, grid, root, 16 * finest, node_budget / 16, threads, cancel, nullptr);
  if (cancel.load()) return TreeDrawn::cancelled;
  if (coarse < 0) return TreeDrawn::too_large;
  if (static_cast<double>(coarse) * 16 * 16 > node_budget) {
    const long long middle = grow(map, grid, root, 4 * finest, node_budget / 4, threads, cancel, nullptr);
    if (cancel.load()) return TreeDrawn::cancelled;
    if (middle < 0 || static_cast<double>(middle) * middle / std::max(1LL, coarse) > node_budget)
      return TreeDrawn::too_large;
  }
  const long long nodes = grow(map, grid, root, finest, node_budget, threads, cancel, &counts);
  if (cancel.load()) return TreeDrawn::cancelled;
  return nodes < 0 ? TreeDrawn::too_large : TreeDrawn::drawn;
}

}  // namespace quorimax::render
