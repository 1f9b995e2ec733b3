#include "render_options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace quorimax::render {

namespace {

constexpr int kMinSide = 16;
constexpr int kMaxSide = 32000;

constexpr QualityLevel kQualities[] = {
    {"draft", 0.01, 0},
    {"normal", 0.001, 1},
    {"fine", 0.0001, 4},
};

constexpr struct {
  const char* name;
  Palette palette;
} kPalettes[] = {
    {"explorer", Palette::explorer},
    {"grey", Palette::grey},
    {"fire", Palette::fire},
};

bool parse_long(const char* text, long low, long high, long& value) {
  if (*text == '\0') return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || v < low || v > high) return false;
  value = v;
  return true;
}

bool parse_int(const char* text, int low, int high, int& value) {
  long v;
  if (!parse_long(text, low, high, v)) return false;
  value = static_cast<int>(v);
  return true;
}

bool parse_real(const char* text, double& value) {
  if (*text == '\0') return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text, &end);
  if (errno != 0 || end == text || !std::isfinite(v)) return false;
  value = v;
  // What follows is checked by the caller (a comma or the end).
  return *end == '\0' || *end == ',';
}

bool parse_size(const char* text, int& width, int& height) {
  const char* x = std::strchr(text, 'x');
  if (x == nullptr) return false;
  const std::string w(text, x);
  return parse_int(w.c_str(), kMinSide, kMaxSide, width) && parse_int(x + 1, kMinSide, kMaxSide, height);
}

bool parse_view(const char* text, PosterView& view) {
  double values[3];
  const char* p = text;
  for (int i = 0; i < 3; ++i) {
    if (!parse_real(p, values[i])) return false;
    const char* comma = std::strchr(p, ',');
    if (i < 2) {
      if (comma == nullptr) return false;
      p = comma + 1;
    } else if (comma != nullptr) {
      return false;
    }
  }
  if (!(values[2] > 0.0)) return false;
  view = PosterView{values[0], values[1], values[2]};
  return true;
}

}  // namespace

const char* palette_name(Palette palette) {
  for (const auto& p : kPalettes) {
    if (p.palette == palette) return p.name;
  }
  return "";
}

const QualityLevel* find_quality(const std::string& name) {
  for (const QualityLevel& q : kQualities)
    if (name == q.name) return &q;
  return nullptr;
}

ParseResult parse_options(int argc, const char* const* argv) {
  ParseResult r;
  RenderOptions& o = r.options;
  bool quality_given = false;
  auto fail = [&r](const std::string& message) {
    r.error = message;
    return r;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      o.help = true;
      return r;
    }
    if (arg == "--version") {
      o.version = true;
      return r;
    }
    if (arg == "--force") {
      o.force = true;
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-') {
      // Every other option takes a value, as the next word or after '='.
      std::string name = arg;
      std::string value;
      bool has_value = false;
      const std::size_t eq = arg.find('=');
      if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
        has_value = true;
      }
      static const char* const kValued[] = {"-o", "--output", "--size", "--view", "--points", "--quality",
                                            "--passes", "--threads", "--seed", "--palette", "--bits",
                                            "--supersample", "--point-size"};
      bool known = false;
      for (const char* v : kValued) known = known || name == v;
      if (!known) return fail("unknown option '" + arg + "' (see --help)");
      if (!has_value) {
        if (i + 1 >= argc) return fail("option " + name + " needs a value (see --help)");
        value = argv[++i];
      }
      const char* v = value.c_str();
      if (name == "-o" || name == "--output") {
        if (value.empty()) return fail("option " + name + " needs a file name");
        o.output = value;
      } else if (name == "--size") {
        if (!parse_size(v, o.width, o.height))
          return fail("bad size '" + value + "': give WIDTHxHEIGHT, each from 16 to 32000");
      } else if (name == "--view") {
        PosterView view;
        if (!parse_view(v, view))
          return fail("bad view '" + value + "': give CX,CY,HALFWIDTH with HALFWIDTH above 0");
        o.view = view;
      } else if (name == "--points") {
        if (!parse_int(v, 1, 10000, o.points)) return fail("bad --points '" + value + "': give 1 to 10000");
      } else if (name == "--quality") {
        if (find_quality(value) == nullptr)
          return fail("bad --quality '" + value + "': give draft, normal or fine");
        o.quality = value;
        quality_given = true;
      } else if (name == "--passes") {
        if (!parse_int(v, 1, 100000, o.passes)) return fail("bad --passes '" + value + "': give 1 to 100000");
      } else if (name == "--threads") {
        if (!parse_int(v, 1, 1024, o.threads)) return fail("bad --threads '" + value + "': give 1 to 1024");
      } else if (name == "--seed") {
        long seed;
        if (!parse_long(v, 0, 4294967295L, seed))
          return fail("bad --seed '" + value + "': give 0 to 4294967295");
        o.seed = static_cast<unsigned>(seed);
      } else if (name == "--palette") {
        bool found = false;
        std::string names;
        for (const auto& p : kPalettes) {
          if (value == p.name) {
            o.palette = p.palette;
            found = true;
          }
          if (!names.empty()) names += &p == &kPalettes[std::size(kPalettes) - 1] ? " or " : ", ";
          names += p.name;
        }
        if (!found) return fail("bad --palette '" + value + "': give " + names);
      } else if (name == "--bits") {
        if (value != "8" && value != "16") return fail("bad --bits '" + value + "': give 8 or 16");
        o.bits = value == "8" ? 8 : 16;
      } else if (name == "--point-size") {
        if (!parse_int(v, 1, 100, o.point_size)) return fail("bad --point-size '" + value + "': give 1 to 100");
      } else if (name == "--supersample") {
        if (!parse_int(v, 1, 16, o.supersample))
          return fail("bad --supersample '" + value + "': give 1 to 16");
      }
      continue;
    }
    if (!o.input.empty()) return fail("one .JUL file only: '" + o.input + "' and '" + arg + "' (see --help)");
    o.input = arg;
  }
  if (quality_given && o.passes > 0) return fail("give --quality or --passes, not both");
  if (o.input.empty()) return fail("no .JUL file given (see --help)");
  if (o.output.empty()) return fail("no output given: add -o OUT.png (see --help)");
  return r;
}

int default_point_size(int height) { return std::max(1, height / 480); }

const char* help_text() {
  return "Usage: quorimax-render FILE.JUL -o OUT.png [options]\n"
         "Draws a set saved by the explorer as a PNG of any size, by the explorer's\n"
         "own least-hit inverse iteration, on every core.\n"
         "\n"
         "  -o, --output OUT.png    the picture to write (kept whole: written under a\n"
         "                          temporary name, renamed when complete)\n"
         "  --size WxH              pixels, each side 16 to 32000 (default 3200x2400)\n"
         "  --view CX,CY,HALFWIDTH  the window on the complex plane: centre and half\n"
         "                          its width (default: the view a one-panel frame\n"
         "                          starts with, stretched to the picture's shape)\n"
         "  --points N              flock size, 1 to 10000 (default 200)\n"
         "  --quality Q             draft, normal or fine (default normal): the flocks\n"
         "                          run in rounds (a point drawn a sample, or 16 a lit\n"
         "                          sample if more, at most 2 million points a round)\n"
         "                          until a round changes fewer than 1 %, 0.1 % or\n"
         "                          0.01 % of the lit samples; normal and fine then\n"
         "                          restart the flocks 1 or 4 times and go on until\n"
         "                          the picture settles again\n"
         "  --passes N              exactly N rounds instead (1 to 100000)\n"
         "  --threads N             threads (default: one a core; at most 60 draw\n"
         "                          at once); the picture does not depend on it\n"
         "  --seed S                seed of the random starts, 0 to 4294967295 (default 1)\n"
         "  --palette P             explorer: the panels' 16 colours, indexed PNG\n"
         "                          (default); grey or fire: hit density as a smooth\n"
         "                          ramp\n"
         "  --bits 8|16             bits a channel for grey and fire (default 8)\n"
         "  --supersample K         K x K samples a pixel, 1 to 16 (default 1)\n"
         "  --point-size N          draw each point N x N pixels, 1 to 100 (default: a\n"
         "                          pixel of the 640 x 480 screen enlarged to the\n"
         "                          picture's height, 1 below 960 rows, 12 at 6000)\n"
         "  --force                 overwrite OUT.png if it exists\n"
         "  -h, --help              this text\n"
         "  --version               the version\n"
         "\n"
         "A progress bar shows on a terminal; otherwise one summary line at the end.\n"
         "Ctrl+C stops at once and leaves no file. Exit status: 0 done, 1 failed\n"
         "(a file, a set that cannot be drawn, output, disk, threads), 2 bad command\n"
         "line, 130 interrupted.\n";
}

}  // namespace quorimax::render
