// Faithful to the explorer: at the one-panel size and view the render of a
// set and the explorer's own converged one-panel picture light the same
// pixels, and a bigger render of the same view, scaled down, looks like the
// small one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "headless_run.h"
#include "render_run.h"

namespace {

using rendertest::Picture;
using rendertest::read_picture;
using rendertest::render;
using rendertest::TempDir;

// The one-panel frame of the 640 x 480 screen.
constexpr int kPanelLeft = 102, kPanelTop = 2, kPanelWidth = 533, kPanelHeight = 472;
// The explorer's flock in the one-panel layout: 20 points a grid panel,
// times three.
constexpr const char* kPanelPoints = "60";

struct Mask {
  int width = 0, height = 0;
  std::vector<bool> lit;
  int count() const { return static_cast<int>(std::count(lit.begin(), lit.end(), true)); }
};

// Share of a's lit pixels that are lit in b too.
double shared(const Mask& a, const Mask& b) {
  int both = 0;
  for (std::size_t i = 0; i < a.lit.size(); ++i) both += a.lit[i] && b.lit[i];
  return a.count() > 0 ? static_cast<double>(both) / a.count() : 0.0;
}

Mask mask_of(const Picture& p) {
  Mask m{p.width, p.height, std::vector<bool>(static_cast<std::size_t>(p.width) * p.height)};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) m.lit[static_cast<std::size_t>(y) * p.width + x] = p.lit(x, y);
  return m;
}

// A pixel of the small picture is lit when any of the factor x factor
// pixels it stands for is.
Mask scaled_down(const Mask& big, int factor, int width, int height) {
  Mask m{width, height, std::vector<bool>(static_cast<std::size_t>(width) * height)};
  for (int y = 0; y < big.height; ++y)
    for (int x = 0; x < big.width; ++x)
      if (big.lit[static_cast<std::size_t>(y) * big.width + x] && x / factor < width && y / factor < height)
        m.lit[static_cast<std::size_t>(y / factor) * width + x / factor] = true;
  return m;
}

// The explorer's picture of a saved set: loaded into the one panel and run
// until it no longer changes.
Mask explorer_picture(const TempDir& dir) {
  const std::string script =
      "pace 1000000\nkey Enter\npolls 10\nkey End\npolls 10\nkey l\ntype set\nkey Enter\npolls 20000\ndump one.png\n";
  const auto result = pc::testsupport::run_headless(QUORIMAX_HEADLESS, script, dir.path);
  EXPECT_EQ(result.exit_status, 0) << result.output;
  const pc::testsupport::IndexedImage screen = pc::testsupport::read_png(dir.path / "one.png");
  std::filesystem::remove(dir.path / "one.png");
  Mask m{kPanelWidth, kPanelHeight, std::vector<bool>(kPanelWidth * kPanelHeight)};
  for (int y = 0; y < kPanelHeight; ++y)
    for (int x = 0; x < kPanelWidth; ++x)
      m.lit[static_cast<std::size_t>(y) * kPanelWidth + x] = screen.at(kPanelLeft + x, kPanelTop + y) != 0;
  return m;
}

Mask rendered(const TempDir& dir, const std::string& size, const std::vector<std::string>& more = {}) {
  std::vector<std::string> args{"set.JUL", "-o", "render.png", "--force", "--size", size, "--points", kPanelPoints};
  args.insert(args.end(), more.begin(), more.end());
  const auto r = render(dir.path, args);
  EXPECT_EQ(r.status, 0) << r.output;
  const Mask m = mask_of(read_picture(dir.path / "render.png"));
  std::filesystem::remove(dir.path / "render.png");
  return m;
}

// The one-panel size drawn as a pyramid: its finest level, at most 8192
// pixels a side, is its poster level, whose pixels are a poster's of the
// same size and view; put together from its tiles.
Mask pyramid_rendered(const TempDir& dir) {
  const auto r = render(dir.path, {"set.JUL", "--pyramid", "p", "--size", "533x472", "--points", kPanelPoints});
  EXPECT_EQ(r.status, 0) << r.output;
  Mask m{kPanelWidth, kPanelHeight, std::vector<bool>(kPanelWidth * kPanelHeight)};
  for (const auto& entry : std::filesystem::directory_iterator(dir.path / "p/set_files/10")) {
    int column = 0, row = 0;
    EXPECT_EQ(std::sscanf(entry.path().filename().c_str(), "%d_%d.png", &column, &row), 2);
    const Picture tile = read_picture(entry.path());
    for (int y = 0; y < tile.height; ++y)
      for (int x = 0; x < tile.width; ++x)
        m.lit[static_cast<std::size_t>(row * 256 + y) * kPanelWidth + column * 256 + x] = tile.lit(x, y);
  }
  std::filesystem::remove_all(dir.path / "p");
  return m;
}

Mask poster_rendered(const TempDir& dir) { return rendered(dir, "533x472"); }

// Sets with real, non-positive parameters: for these the largest fixed
// point is also the largest modulus any preimage chain from it can reach,
// so the view a panel starts with does not depend on its random draws, and
// the renderer's default view is the explorer's to the last bit.
struct Set {
  const char* name;
  const char* file;
};
const Set kDegree2[] = {{"c -1", "2\n-1 0\n0 0\n0 0\n"},
                        {"c -0.4", "2\n-0.4 0\n0 0\n0 0\n"},
                        {"c -1.3", "2\n-1.3 0\n0 0\n0 0\n"}};
const Set kDegree3[] = {{"c -0.2 k -0.5", "3\n-0.2 0\n-0.5 0\n0 0\n"},
                        {"c -0.5 k -0.2", "3\n-0.5 0\n-0.2 0\n0 0\n"},
                        {"c -0.1 k -1", "3\n-0.1 0\n-1 0\n0 0\n"}};
const Set kDegree4[] = {{"c -0.2 k -0.3 q -0.7", "4\n-0.2 0\n-0.3 0\n-0.7 0\n"},
                        {"c -0.5 k -0.1 q -0.3", "4\n-0.5 0\n-0.1 0\n-0.3 0\n"},
                        {"c -0.1 k -0.2 q -1", "4\n-0.1 0\n-0.2 0\n-1 0\n"}};

void expect_agreement(const Set (&sets)[3], Mask (*drawn)(const TempDir&) = poster_rendered) {
  for (const Set& set : sets) {
    SCOPED_TRACE(set.name);
    TempDir dir("agree");
    dir.write("set.JUL", set.file);
    const Mask explorer = explorer_picture(dir);
    const Mask render = drawn(dir);
    const double of_explorer = shared(explorer, render), of_render = shared(render, explorer);
    std::printf("degree %c, %-21s lit: explorer %5d, render %5d; shared: %5.1f %% of the explorer's, %5.1f %% of "
                "the render's\n",
                set.file[0], set.name, explorer.count(), render.count(), 100 * of_explorer, 100 * of_render);
    EXPECT_GT(explorer.count(), 500);
    // The renderer takes its roots its own way, not to the explorer's last
    // bit, and draws on many orbits: almost every pixel must still agree.
    EXPECT_GE(of_explorer, 0.98);
    EXPECT_GE(of_render, 0.98);
  }
}

// Sets with real, non-positive parameters: for these the largest fixed
// point is also the largest modulus any preimage chain from it can reach,
// so the view a panel starts with does not depend on its random draws, and
// the renderer's default view is the explorer's to the last bit.
TEST(RenderAgreement, LightsWhatTheExplorersOnePanelPictureLightsAtDegree2) { expect_agreement(kDegree2); }
TEST(RenderAgreement, LightsWhatTheExplorersOnePanelPictureLightsAtDegree3) { expect_agreement(kDegree3); }
TEST(RenderAgreement, LightsWhatTheExplorersOnePanelPictureLightsAtDegree4) { expect_agreement(kDegree4); }

TEST(RenderAgreement, APyramidLightsWhatTheExplorersOnePanelPictureLights) {
  expect_agreement(kDegree2, pyramid_rendered);
  expect_agreement(kDegree3, pyramid_rendered);
  expect_agreement(kDegree4, pyramid_rendered);
}

TEST(RenderAgreement, ABiggerRenderScaledDownLooksLikeTheSmallOne) {
  for (const Set& set : {kDegree2[0], kDegree3[1], kDegree4[0]}) {
    SCOPED_TRACE(set.name);
    TempDir dir("scaled");
    dir.write("set.JUL", set.file);
    const Mask small = rendered(dir, "533x472");
    // A frame centres on pixel (width - 1) / 2: 1066 x 942 puts the centre
    // on pixel 2 x 266, 2 x 235 and so shows the very same view, twice as
    // fine.
    const Mask big = scaled_down(rendered(dir, "1066x942", {"--threads", "4"}), 2, 533, 472);
    const double of_small = shared(small, big), of_big = shared(big, small);
    std::printf("degree %c, %-21s 533x472 lit %d, 1066x942 scaled down lit %d; shared: %.1f %% of the small, "
                "%.1f %% of the big\n",
                set.file[0], set.name, small.count(), big.count(), 100 * of_small, 100 * of_big);
    EXPECT_GE(of_small, 0.9);
    EXPECT_GE(of_big, 0.9);
  }
}

}  // namespace
