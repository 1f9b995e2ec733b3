// The command line of quorimax-render: what it asks for, and the table of
// its options, from which the parser, --help and the manual page's OPTIONS
// section all come.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "poster_view.h"
#include "render_knobs.h"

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
  bool quality_chosen = false;  // --quality was given, which --passes excludes
  int passes = 0;               // 0: run until the picture settles
  int threads = 0;              // 0: one a core
  unsigned seed = 1;
  Palette palette = Palette::explorer;
  int bits = 8;
  int supersample = 1;
  int point_size = 0;  // pixels a side a point is drawn with; 0: default_point_size
  bool force = false;
  bool size_given = false;
  // A movie: its sets after the input, the view it zooms to, its length,
  // its rate, its quality (-1: the format's default) and, instead of a
  // file, a folder for its PNG frames.
  std::vector<std::string> to;
  std::optional<PosterView> zoom_to;
  int frames = 0;  // 0: not given
  int fps = 30;
  bool fps_given = false;
  int crf = -1;
  std::string frames_dir;
  bool movie = false;
  // A pyramid: its folder, the array job's tasks and this one (0 and -1:
  // not given), and whether this run only finishes it.
  std::string pyramid_dir;
  int tasks = 0;
  int task = -1;
  bool finish = false;
  std::string size_error;  // a size only a pyramid may have, refused without --pyramid
  bool help = false;
  bool version = false;
};

// One option: its names, the word its value is shown as, what it is for
// and what it does to the options. An option with a value is given as
// NAME VALUE or --NAME=VALUE.
struct RenderOptionRow {
  const char* short_name;  // "-o", or null
  const char* name;        // "--output"
  const char* value_name;  // "OUT.png" as --help shows it; null for a switch
  std::string help;        // one line for --help, which wraps it
  std::string manual;      // the manual page's paragraph; empty: help as a sentence
  // An option with a value: takes it, or returns the whole message that
  // refuses it. name is the option as it was typed.
  std::optional<std::string> (*apply)(const std::string& name, const std::string& value, RenderOptions& options);
  void (*set)(RenderOptions& options);  // a switch
  bool ends_options = false;            // --help, --version: what follows is not read
};

// In the order --help and the manual list them.
const std::vector<RenderOptionRow>& render_option_table();

struct ParseResult {
  RenderOptions options;
  std::string error;  // empty when the command line was good
};

ParseResult parse_options(int argc, const char* const* argv);

// A point as big as a pixel of the explorer's 640 x 480 screen would be,
// enlarged to this height: one pixel up to 959 rows, two up to 1439, 12 at
// 6000 rows. The poster then looks like the panel enlarged, only sharper.
int default_point_size(int height);

const QualityLevel* find_quality(const std::string& name);

std::string help_text();

}  // namespace quorimax::render
