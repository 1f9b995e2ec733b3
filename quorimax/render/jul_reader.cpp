#include "jul_reader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "julia.h"

namespace quorimax::render {

JulRead Read_jul_file(const std::string& path) {
  JulRead r;
  // A field the file lacks keeps the value of a fresh panel, as a load
  // keeps the focus panel's.
  const Julia fresh;
  r.map = Params_of(fresh);
  // A directory opens as a stream but reads as nothing: as good as missing.
  std::error_code ignored;
  std::ifstream file(path);
  if (!file || std::filesystem::is_directory(path, ignored)) {
    r.error = "Can't open pic file.";
    return r;
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) {
    r.error = "Can't open pic file.";
    return r;
  }
  // A file with no number at its start holds no map at all (an image given
  // by mistake, an empty file): the explorer would quietly keep its panel;
  // here there is no panel to keep.
  std::istringstream probe(text.str());
  double first;
  if (!(probe >> first)) {
    r.error = "Not loaded: the file holds no parameters.";
    return r;
  }
  std::istringstream s(text.str());
  if (!Read_params(s, r.map)) r.error = "Not loaded: the file's degree must be 2, 3 or 4.";
  return r;
}

}  // namespace quorimax::render
