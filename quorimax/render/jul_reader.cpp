#include "jul_reader.h"

#include <climits>
#include <cstdio>
#include <sstream>

#include "julia.h"
#include "pc/files.h"

namespace quorimax::render {

namespace {

// A parameter file is four short lines, and the explorer reads no more
// than this of one: anything larger is something else given by mistake,
// and is refused before it can fill the memory.
constexpr std::size_t kLargestJulBytes = 64 * 1024;

// Up to one byte past the limit, so that a larger file shows as one.
bool read_bounded(std::FILE* file, std::string& text) {
  char chunk[4096];
  std::size_t got = 0;
  while (text.size() <= kLargestJulBytes && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
    text.append(chunk, got);
  return std::ferror(file) == 0;
}

}  // namespace

JulRead read_jul_file(const std::string& path) {
  JulRead r;
  // A field the file lacks keeps the value of a fresh panel, as a load
  // keeps the focus panel's.
  const Julia fresh;
  r.map = Params_of(fresh);
  // Opened as the explorer opens it: a regular file only, without waiting,
  // so that a FIFO, a device or a directory is as good as missing.
  std::FILE* file = pc::open_regular_file(path.c_str());
  if (file == nullptr) {
    r.error = "Can't open pic file.";
    return r;
  }
  std::string text;
  const bool read = read_bounded(file, text);
  std::fclose(file);
  if (!read) {
    r.error = "Can't open pic file.";
    return r;
  }
  if (text.size() > kLargestJulBytes) {
    r.error = "Not loaded: the file is over 64 KiB, too large for a parameter file.";
    return r;
  }
  // A file that does not start with a degree holds no map at all (an image
  // given by mistake, an empty file): the explorer would quietly keep its
  // panel; here there is no panel to keep. The degree is read as the
  // explorer reads it: a whole number, where one too large for a long
  // still counts (and is refused for its degree).
  std::istringstream probe(text);
  long first = 0;
  probe >> first;
  if (probe.fail() && first != LONG_MAX && first != LONG_MIN) {
    r.error = "Not loaded: the file holds no parameters.";
    return r;
  }
  std::istringstream s(text);
  if (!Read_params(s, r.map)) r.error = "Not loaded: the file's degree must be 2, 3 or 4.";
  return r;
}

}  // namespace quorimax::render
