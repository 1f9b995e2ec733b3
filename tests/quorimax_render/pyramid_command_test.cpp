// quorimax-render --pyramid as a user runs it: a Deep Zoom pyramid of lit
// tiles only, the same bytes however many tasks and threads draw it and
// whichever way a task learns which it is, a finish that waits for every
// region, a task run again that changes nothing, and the finest levels
// agreeing with the poster of the same size.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "render_run.h"

namespace {

namespace fs = std::filesystem;
using pc::testsupport::read_file;
using rendertest::Picture;
using rendertest::read_picture;
using rendertest::render;
using rendertest::TempDir;

const char* const kRabbit = "2\n-0.123 0.745\n0 0\n0 0\n";
const char* const kCubic = "3\n-0.2 0.5\n0.1 -0.3\n0 0\n";

// Six regions, four of them with the set in them; quick to draw.
const std::vector<std::string> kSmall = {"set.JUL", "--size", "4500x2600", "--quality", "draft"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The bitmaps of NAME_tiles.json, a level each, decoded from base64.
std::vector<std::string> listed_levels(const std::string& json) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::string> levels;
  for (std::size_t at = json.find('"', json.find('[')); at != std::string::npos; at = json.find('"', at + 1)) {
    const std::size_t end = json.find('"', at + 1);
    std::string bytes;
    unsigned group = 0;
    int bits = 0;
    for (char c : json.substr(at + 1, end - at - 1)) {
      if (c == '=') break;
      group = group << 6 | static_cast<unsigned>(digits.find(c));
      if ((bits += 6) >= 8) bytes += static_cast<char>(group >> (bits -= 8) & 0xff);
    }
    levels.push_back(bytes);
    at = end;
  }
  return levels;
}

// Every file under dir by its path there, with its bytes.
std::map<std::string, std::string> files_under(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), dir).string()] = read_file(entry.path());
  return files;
}

TEST(PyramidCommand, WritesADeepZoomPyramidOfLitTilesOnly) {
  TempDir dir("pyramid");
  dir.write("set.JUL", kRabbit);
  const auto r = render(dir.path, with(kSmall, {"--pyramid", "out", "--threads", "2"}));
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string dzi = read_file(dir.path / "out/set.dzi");
  EXPECT_NE(dzi.find("<Image xmlns=\"http://schemas.microsoft.com/deepzoom/2008\" Format=\"png\" Overlap=\"0\" "
                     "TileSize=\"256\">"),
            std::string::npos)
      << dzi;
  EXPECT_NE(dzi.find("<Size Width=\"4500\" Height=\"2600\"/>"), std::string::npos) << dzi;
  const std::string page = read_file(dir.path / "out/index.html");
  EXPECT_NE(page.find("const W = 4500, H = 2600, TILE = 256, TOP = 13, FILES = \"set_files/\";"), std::string::npos);

  // The list beside the .dzi names exactly the tiles there are, a bit each.
  const std::string list = read_file(dir.path / "out/set_tiles.json");
  EXPECT_EQ(list.rfind("{\"width\": 4500, \"height\": 2600, \"tileSize\": 256, \"levels\": [", 0), 0u) << list;
  const std::vector<std::string> listed = listed_levels(list);
  ASSERT_EQ(listed.size(), 14u) << list;

  int width = 4500, height = 2600;
  for (int level = 13; level >= 0; --level) {
    SCOPED_TRACE(level);
    const int columns = (width + 255) / 256, rows = (height + 255) / 256;
    const std::string& bits = listed[static_cast<std::size_t>(level)];
    EXPECT_EQ(bits.size(), static_cast<std::size_t>(columns * rows + 7) / 8);
    std::vector<bool> on_disk(static_cast<std::size_t>(columns * rows), false);
    int tiles = 0;
    for (const auto& entry : fs::directory_iterator(dir.path / "out/set_files" / std::to_string(level))) {
      int column = -1, row = -1;
      ASSERT_EQ(std::sscanf(entry.path().filename().c_str(), "%d_%d.png", &column, &row), 2) << entry.path();
      ASSERT_LT(column, columns);
      ASSERT_LT(row, rows);
      const Picture tile = read_picture(entry.path());
      EXPECT_EQ(tile.width, std::min(256, width - 256 * column));
      EXPECT_EQ(tile.height, std::min(256, height - 256 * row));
      bool lit = false;
      for (int y = 0; y < tile.height && !lit; ++y)
        for (int x = 0; x < tile.width && !lit; ++x) lit = tile.lit(x, y);
      EXPECT_TRUE(lit) << entry.path() << " is dark and need not have been written";
      on_disk[static_cast<std::size_t>(row * columns + column)] = true;
      ++tiles;
    }
    for (int bit = 0; bit < columns * rows && static_cast<std::size_t>(bit / 8) < bits.size(); ++bit)
      EXPECT_EQ((static_cast<unsigned char>(bits[static_cast<std::size_t>(bit / 8)]) >> (bit % 8) & 1) != 0,
                on_disk[static_cast<std::size_t>(bit)])
          << "tile " << bit % columns << "_" << bit / columns;
    EXPECT_GE(tiles, 1);
    // Where the set is not, nothing is stored: most of the finest level.
    if (level == 13) {
      EXPECT_LT(tiles, columns * rows / 2);
    }
    width = (width + 1) / 2;
    height = (height + 1) / 2;
  }
}

TEST(PyramidCommand, TheSameBytesForAnyTasksThreadsAndScheduler) {
  TempDir dir("tasks");
  dir.write("set.JUL", kCubic);
  const auto whole = render(dir.path, with(kSmall, {"--pyramid", "one", "--threads", "3"}));
  ASSERT_EQ(whole.status, 0) << whole.output;
  const auto reference = files_under(dir.path / "one");

  // Three tasks, told by the command line, each on its own threads.
  for (int task = 0; task < 3; ++task) {
    if (task == 2) {
      const auto early = render(dir.path, with(kSmall, {"--pyramid", "three", "--tasks", "3", "--finish"}));
      EXPECT_EQ(early.status, 1);
      EXPECT_NE(early.output.find("is not drawn yet: run every task before --finish"), std::string::npos)
          << early.output;
    }
    const auto r = render(dir.path, with(kSmall, {"--pyramid", "three", "--tasks", "3", "--task",
                                                  std::to_string(task), "--threads", std::to_string(task + 1)}));
    ASSERT_EQ(r.status, 0) << r.output;
  }
  // A task run again replaces its tiles with the same.
  ASSERT_EQ(render(dir.path, with(kSmall, {"--pyramid", "three", "--tasks", "3", "--task", "1"})).status, 0);
  const auto finished = render(dir.path, with(kSmall, {"--pyramid", "three", "--finish"}));
  ASSERT_EQ(finished.status, 0) << finished.output;
  EXPECT_TRUE(files_under(dir.path / "three") == reference);

  // Two tasks as Slurm's array numbers them from 1, and as a Kubernetes
  // indexed Job's and AWS Batch's.
  const std::string prefixes[] = {"SLURM_ARRAY_TASK_MIN=1 SLURM_ARRAY_TASK_COUNT=2 SLURM_ARRAY_TASK_ID=",
                                  "JOB_COMPLETION_INDEX=", "AWS_BATCH_JOB_ARRAY_INDEX="};
  for (const std::string& prefix : prefixes) {
    SCOPED_TRACE(prefix);
    const bool slurm = prefix.rfind("SLURM", 0) == 0;
    fs::remove_all(dir.path / "two");
    for (int task = 0; task < 2; ++task) {
      const auto args = with(kSmall, slurm ? std::vector<std::string>{"--pyramid", "two"}
                                           : std::vector<std::string>{"--pyramid", "two", "--tasks", "2"});
      const auto r = render(dir.path, args, "export " + prefix + std::to_string(slurm ? task + 1 : task) + ";");
      ASSERT_EQ(r.status, 0) << r.output;
    }
    ASSERT_EQ(render(dir.path, with(kSmall, {"--pyramid", "two", "--finish"})).status, 0);
    EXPECT_TRUE(files_under(dir.path / "two") == reference);
  }
}

// The pyramid's level of the poster's width, put together from its tiles.
Picture level_of(const fs::path& files, int level, int width, int height) {
  Picture whole;
  whole.width = width;
  whole.height = height;
  whole.channels = 1;
  whole.values.assign(static_cast<std::size_t>(width) * height, 0);
  for (const auto& entry : fs::directory_iterator(files / std::to_string(level))) {
    int column = 0, row = 0;
    std::sscanf(entry.path().filename().c_str(), "%d_%d.png", &column, &row);
    const Picture tile = read_picture(entry.path());
    for (int y = 0; y < tile.height; ++y)
      for (int x = 0; x < tile.width; ++x)
        whole.values[static_cast<std::size_t>(row * 256 + y) * width + column * 256 + x] = tile.lit(x, y);
  }
  return whole;
}

// Of a's lit pixels, the share lit in b.
double lit_in(const Picture& a, const Picture& b) {
  long long lit = 0, both = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      lit += a.lit(x, y);
      both += a.lit(x, y) && b.lit(x, y);
    }
  return lit > 0 ? static_cast<double>(both) / static_cast<double>(lit) : 0.0;
}

TEST(PyramidCommand, ACoarserLevelLightsWhatThePosterOfItsSizeLights) {
  for (const char* set : {kRabbit, kCubic}) {
    TempDir dir("agreement");
    dir.write("set.JUL", set);
    // Four times as wide: level 10 of the pyramid is 1024 x 768. A frame
    // centres on pixel (width - 1) / 2 and has as many pixels a unit as
    // that over the half width, so the poster's view is the one whose
    // pixels are the level's: 1000 finest pixels a unit, 2047 left of the
    // centre, 1535 above it.
    ASSERT_EQ(render(dir.path, {"set.JUL", "--pyramid", "p", "--size", "4096x3072", "--view", "0,0,2.047"}).status,
              0);
    ASSERT_EQ(render(dir.path, {"set.JUL", "-o", "poster.png", "--size", "1024x768", "--point-size", "1", "--view",
                                "-0.003,0.003,2.044"})
                  .status,
              0);
    const Picture poster = read_picture(dir.path / "poster.png");
    const Picture level = level_of(dir.path / "p/set_files", 10, 1024, 768);
    const double poster_in_level = lit_in(poster, level), level_in_poster = lit_in(level, poster);
    std::printf("the poster's lit pixels lit in the level: %.3f; the level's in the poster: %.3f\n",
                poster_in_level, level_in_poster);
    EXPECT_GE(poster_in_level, 0.98);
    EXPECT_GE(level_in_poster, 0.98);
  }
}

// A pyramid's pixels are a poster's at its poster level, the finest of at
// most 8192 pixels a side: the same view (given, or the default one, which
// that poster would start with) lights the same pixels there, a level of
// counts above the finest. The same holds at the 8192 level of a pyramid
// four times as large (pyramid_bench.py agreement).
TEST(PyramidCommand, ThePosterLevelLightsWhatThePosterOfItsSizeAndViewLights) {
  struct Case {
    const char* name;
    const char* set;
    std::vector<std::string> view;  // both take it; none: the default view
  };
  const Case cases[] = {
      {"rabbit, the default view", kRabbit, {}},
      {"cubic, a view cut by the edges", kCubic, {"--view", "0.1,-0.05,1.3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir("poster-level");
    dir.write("set.JUL", c.set);
    // 8192 x 1024 at level 13: at most 8192 a side.
    const std::vector<std::string> draft = {"set.JUL", "--quality", "draft"};
    ASSERT_EQ(render(dir.path, with(with(draft, {"--pyramid", "p", "--size", "16384x2048"}), c.view)).status, 0);
    ASSERT_EQ(render(dir.path, with(with(draft, {"-o", "poster.png", "--size", "8192x1024", "--point-size", "1"}),
                                    c.view))
                  .status,
              0);
    const Picture poster = read_picture(dir.path / "poster.png");
    const Picture level = level_of(dir.path / "p/set_files", 13, 8192, 1024);
    const double poster_in_level = lit_in(poster, level), level_in_poster = lit_in(level, poster);
    std::printf("%s: the poster's lit pixels lit in the level: %.3f; the level's in the poster: %.3f\n", c.name,
                poster_in_level, level_in_poster);
    EXPECT_GE(poster_in_level, 0.98);
    EXPECT_GE(level_in_poster, 0.98);
  }
}

// A region deep in the set fills in as the poster does: drawn as one
// task of a pyramid sixteen times as wide as its poster level, its one tile
// two levels up, halved, lights what the poster of the same view lights at
// that place (its flocks reach it through its images under the map, and it
// settles only once it lights next to nothing more).
TEST(PyramidCommand, ADeepRegionLightsWhatThePosterLightsThere) {
  TempDir dir("deep");
  dir.write("set.JUL", kRabbit);
  const std::vector<std::string> common = {"set.JUL", "--quality", "draft", "--threads", "2"};
  // Of the 429 regions the set lies in, one deep in its folds.
  ASSERT_EQ(render(dir.path, with(common, {"--pyramid", "p", "--size", "131072x98304", "--tasks", "429", "--task",
                                           "200"}))
                .status,
            0);
  ASSERT_EQ(render(dir.path, with(common, {"-o", "poster.png", "--size", "8192x6144", "--point-size", "1"})).status, 0);
  // The region's tile at level 14, 16384 pixels wide: each poster pixel is
  // two of its pixels a side.
  std::vector<fs::path> tiles;
  for (const auto& entry : fs::directory_iterator(dir.path / "p/set_files/14")) tiles.push_back(entry.path());
  ASSERT_EQ(tiles.size(), 1u);
  int column = 0, row = 0;
  ASSERT_EQ(std::sscanf(tiles[0].filename().c_str(), "%d_%d.png", &column, &row), 2);
  const Picture tile = read_picture(tiles[0]);
  const Picture poster = read_picture(dir.path / "poster.png");
  Picture halved, part;
  for (Picture* p : {&halved, &part}) {
    p->width = tile.width / 2;
    p->height = tile.height / 2;
    p->channels = 1;
    p->values.assign(static_cast<std::size_t>(p->width) * p->height, 0);
  }
  for (int y = 0; y < halved.height; ++y)
    for (int x = 0; x < halved.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * halved.width + x;
      halved.values[at] = tile.lit(2 * x, 2 * y) || tile.lit(2 * x + 1, 2 * y) || tile.lit(2 * x, 2 * y + 1) ||
                          tile.lit(2 * x + 1, 2 * y + 1);
      part.values[at] = poster.lit(column * 128 + x, row * 128 + y);
    }
  const double poster_in_region = lit_in(part, halved), region_in_poster = lit_in(halved, part);
  std::printf("region at column %d, row %d: the poster's lit pixels lit in the region: %.3f; the region's in the "
              "poster: %.3f\n",
              column, row, poster_in_region, region_in_poster);
  // A region that settled early misses a quarter of what the poster lights.
  // Settled, it lights a little more than a draft poster does.
  EXPECT_GE(poster_in_region, 0.98);
  EXPECT_GE(region_in_poster, 0.9);
}

TEST(PyramidCommand, RefusesWhatItCannotDoInOneLine) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"set.JUL", "-o", "a.png", "--size", "40000x100"}, "bad size '40000x100': give WIDTHxHEIGHT, each from 16 to "
                                                          "32000"},
      {{"set.JUL", "--pyramid", "p", "--size", "2000000x100"}, "bad size '2000000x100'"},
      {{"set.JUL", "-o", "a.png", "--tasks", "3"}, "--tasks is for --pyramid DIR"},
      {{"set.JUL", "-o", "a.png", "--finish"}, "--finish is for --pyramid DIR"},
      {{"set.JUL", "--pyramid", "p", "-o", "a.png"}, "give -o or --pyramid, not both"},
      {{"set.JUL", "--pyramid", "p", "--frames", "3"}, "are for movies"},
      {{"set.JUL", "--pyramid", "p", "--task", "1"}, "--task needs --tasks N"},
      {{"set.JUL", "--pyramid", "p", "--tasks", "3", "--task", "3"}, "bad --task 3: give 0 to 2 for --tasks 3"},
      {{"set.JUL", "--pyramid", "p", "--tasks", "3"}, "--tasks 3 needs --task I or an array job's index"},
  };
  for (const Case& c : cases) {
    TempDir dir("refused");
    dir.write("set.JUL", kRabbit);
    const auto r = render(dir.path, c.args);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_EQ(dir.files(), std::vector<std::string>{"set.JUL"});
  }
  // A pyramid that is there is kept without --force.
  TempDir dir("kept");
  dir.write("set.JUL", kRabbit);
  const std::vector<std::string> small = {"set.JUL", "--pyramid", "p", "--size", "300x200", "--quality", "draft"};
  ASSERT_EQ(render(dir.path, small).status, 0);
  const auto again = render(dir.path, small);
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.output.find("p/set.dzi exists: add --force to overwrite it"), std::string::npos) << again.output;
  EXPECT_EQ(render(dir.path, with(small, {"--force"})).status, 0);
}

}  // namespace
