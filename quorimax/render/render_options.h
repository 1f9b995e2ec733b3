// The command line of quorimax-render.
#pragma once

#include <optional>
#include <string>

#include "poster_view.h"

namespace quorimax::render {

enum class Palette { explorer, grey, fire };
// The palette's name on the command line.
const char* palette_name(Palette palette);

struct RenderOptions {
  std::string input;   // the .JUL file
  std::string output;  // the PNG
  int width = 3200;
  int height = 2400;
  std::optional<PosterView> view;  // none: the one-panel frame's view
  int points = 200;
  std::string quality = "normal";
  int passes = 0;  // 0: run until the picture settles
  int threads = 0;  // 0: one a core
  unsigned seed = 1;
  Palette palette = Palette::explorer;
  int bits = 8;
  int supersample = 1;
  int point_size = 0;  // pixels a side a point is drawn with; 0: default_point_size
  bool force = false;
  bool help = false;
  bool version = false;
};

struct ParseResult {
  RenderOptions options;
  std::string error;  // empty when the command line was good
};

ParseResult parse_options(int argc, const char* const* argv);

// A point as big as a pixel of the explorer's 640 x 480 screen would be,
// enlarged to this height: one pixel up to 959 rows, two up to 1439, 12 at
// 6000 rows. The poster then looks like the panel enlarged, only sharper.
int default_point_size(int height);

// How long each quality runs the flocks: they stop once a round changes fewer
// than this share of the lit samples, after this many restarts of the flocks.
struct QualityLevel {
  const char* name;
  double settle;
  int restarts;
};
const QualityLevel* find_quality(const std::string& name);

const char* help_text();

}  // namespace quorimax::render
