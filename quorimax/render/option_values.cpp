/*
 * Reads option words with strtol and strtod, each parser answering false for text that does not
 * fit. The whole-number parsers all end in parse_long's range check, while parse_view walks its
 * fields through parse_real, which lets a number end at a comma.
 */
#include "option_values.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace quorimax::render {

namespace {

bool parse_real(const char* text, double& value) {
  if (*text == '\0') return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old value would
  // reject a good number.
  errno = 0;
  const double v = std::strtod(text, &end);
  // strtod accepts "inf" and "nan" without an error, hence the separate finiteness test.
  if (errno != 0 || end == text || !std::isfinite(v)) return false;
  value = v;
  // What follows is checked by the caller (a comma or the end).
  return *end == '\0' || *end == ',';
}

}  // namespace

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

bool parse_size(const char* text, int low, int high, int& width, int& height) {
  const char* x = std::strchr(text, 'x');
  if (x == nullptr) return false;
  const std::string w(text, x);
  // width is already stored when the height fails, so callers may use neither unless this returns
  // true.
  return parse_int(w.c_str(), low, high, width) && parse_int(x + 1, low, high, height);
}

bool parse_view(const char* text, PosterView& view) {
  double values[3];
  const char* p = text;
  for (int i = 0; i < 3; ++i) {
    if (!parse_real(p, values[i])) return false;
    const char* comma = std::strchr(p, ',');
    // The first two fields need a comma after them and the third must have none: "1,2" fails at i
    // = 1, "1,2,3,4" at i = 2.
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

}  // namespace quorimax::render
