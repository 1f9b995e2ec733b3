#include "render_options.h"

#include "movie_options.h"
#include "pyramid_options.h"

namespace quorimax::render {

namespace {

constexpr std::size_t kHelpColumns = 80;
constexpr std::size_t kHelpIndent = 26;  // where the descriptions start

// The row whose short or long name is this, with or without a value.
const RenderOptionRow* find_option(const std::string& name, bool valued) {
  for (const RenderOptionRow& row : render_option_table()) {
    if ((row.value_name != nullptr) != valued) continue;
    if (name == row.name || (row.short_name != nullptr && name == row.short_name)) return &row;
  }
  return nullptr;
}

// Whether the name says another picture format than PNG (x.jpg): a PNG
// under that name would be opened as that format and fail. Any other name
// (none, or poster.v2) is the user's to choose.
bool names_another_format(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = base.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return false;
  std::string extension = base.substr(dot);
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  static const char* const kOtherFormats[] = {".jpg",  ".jpeg", ".jpe",  ".webp", ".bmp", ".tif", ".tiff",
                                              ".avif", ".heic", ".heif", ".jxl",  ".ppm", ".pgm", ".pnm",
                                              ".tga",  ".ico",  ".svg",  ".exr",  ".jp2", ".xpm", ".pcx"};
  for (const char* other : kOtherFormats)
    if (extension == other) return true;
  return false;
}

// What the options ask for together, once each was taken on its own.
std::string combination_error(RenderOptions& o) {
  if (o.quality_chosen && o.passes > 0) return "give --quality or --passes, not both";
  if (o.input.empty()) return "no .JUL file given (see --help)";
  if (const std::string pyramid = check_pyramid_options(o); !pyramid.empty()) return pyramid;
  if (o.pyramid_dir.empty())
    if (const std::string movie = check_movie_options(o); !movie.empty()) return movie;
  if (!o.movie && o.pyramid_dir.empty() && o.output.empty()) return "no output given: add -o OUT.png (see --help)";
  if (!o.movie && o.pyramid_dir.empty() && names_another_format(o.output))
    return "a poster is written as PNG: name it OUT.png, not '" + o.output + "' (movies: .webm, .mp4, .gif)";
  return "";
}

// "-o, --output OUT.png": how --help shows an option's names.
std::string option_names(const RenderOptionRow& row) {
  std::string names = row.short_name != nullptr ? std::string(row.short_name) + ", " : "";
  names += row.name;
  if (row.value_name != nullptr) names += std::string(" ") + row.value_name;
  return names;
}

// An option's --help entry: its names, then the description wrapped in a
// column of its own, on the next line when the names reach into it.
std::string help_entry(const RenderOptionRow& row) {
  std::string entry = "  " + option_names(row);
  const std::string margin(kHelpIndent, ' ');
  entry += entry.size() + 2 <= kHelpIndent ? std::string(kHelpIndent - entry.size(), ' ') : "\n" + margin;
  std::size_t line_start = entry.size() - kHelpIndent;
  const std::string& text = row.help;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    const bool line_empty = entry.size() == line_start + kHelpIndent;
    if (!line_empty && entry.size() - line_start + 1 + word.size() > kHelpColumns) {
      entry += "\n" + margin;
      line_start = entry.size() - kHelpIndent;
    } else if (!line_empty) {
      entry += ' ';
    }
    entry += word;
    at = end + 1;
  }
  return entry + "\n";
}

}  // namespace

ParseResult parse_options(int argc, const char* const* argv) {
  ParseResult r;
  RenderOptions& o = r.options;
  auto fail = [&r](const std::string& message) {
    r.error = message;
    return r;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (const RenderOptionRow* row = find_option(arg, false)) {
      row->set(o);
      if (row->ends_options) return r;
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
      const RenderOptionRow* row = find_option(name, true);
      if (row == nullptr) return fail("unknown option '" + arg + "' (see --help)");
      if (!has_value) {
        if (i + 1 >= argc) return fail("option " + name + " needs a value (see --help)");
        value = argv[++i];
      }
      if (const auto wrong = row->apply(name, value, o)) return fail(*wrong);
      continue;
    }
    if (!o.input.empty()) return fail("one .JUL file only: '" + o.input + "' and '" + arg + "' (see --help)");
    o.input = arg;
  }
  return fail(combination_error(o));
}

std::string help_text() {
  std::string text =
      "Usage: quorimax-render FILE.JUL -o OUT.png [options]\n"
      "       quorimax-render FILE.JUL [--to SET.JUL ...] [--zoom-to VIEW] -o OUT.webm\n"
      "Draws a set saved by the explorer as a PNG of any size, by the explorer's\n"
      "own least-hit inverse iteration, on every core; or a movie that morphs\n"
      "through sets and zooms, as .webm, .mp4, .gif or PNG frames.\n"
      "\n";
  for (const RenderOptionRow& row : render_option_table()) text += help_entry(row);
  return text +
         "\n"
         "A progress bar shows on a terminal; otherwise one summary line at the end.\n"
         "Ctrl+C stops at once and leaves no file. Exit status: 0 done, 1 failed\n"
         "(a file, a set that cannot be drawn, output, disk, threads), 2 bad command\n"
         "line, 130 interrupted.\n";
}

}  // namespace quorimax::render
