#include "julia_stream.h"

#include <climits>
#include <cstdio>
#include <istream>
#include <ostream>
#include <sstream>

#include "julia.h"
#include "pc/files.h"

namespace quorimax {

namespace {

bool valid_degree(long degree) { return degree >= 2 && degree <= 4; }

// The degree as an integer. A number too large for a long still counts as a
// number (the stream stores its bound and fails), so that such a file is
// refused for its degree rather than taken for one with no degree at all.
bool read_degree(std::istream& s, int& degree, bool& out_of_range) {
  long value = 0;
  s >> value;
  if (s.fail()) {
    if (value == LONG_MAX || value == LONG_MIN) out_of_range = true;
    return false;
  }
  if (!valid_degree(value)) {
    out_of_range = true;
    return true;
  }
  degree = static_cast<int>(value);
  return true;
}

// A parameter file is four short lines; reading stops after this many bytes
// so that a huge file cannot exhaust memory.
constexpr std::size_t FILE_LIMIT = 1 << 16;

// The four lines in the stream's format.
std::ostream& write_params(std::ostream& s, const JuliaParams& p) {
  return s << p.degree << '\n' << p.c << '\n' << p.k << '\n' << p.q << '\n';
}

bool read_real(std::istream& s, double& field) {
  double value = 0.0;
  if (!(s >> value)) return false;
  field = value;
  return true;
}

}  // namespace

JuliaParams Params_of(const Julia& j) { return JuliaParams{j.degree, j.c, j.k, j.q}; }

bool Read_params(std::istream& s, JuliaParams& p) {
  bool out_of_range = false;
  if (!read_degree(s, p.degree, out_of_range)) return !out_of_range && valid_degree(p.degree);
  if (out_of_range) return false;
  double* const reals[] = {&p.c.re, &p.c.im, &p.k.re, &p.k.im, &p.q.re, &p.q.im};
  for (double* field : reals) {
    if (!read_real(s, *field)) break;
  }
  return valid_degree(p.degree);
}

std::string Params_text(const JuliaParams& p) {
  std::ostringstream s;
  write_params(s, p);
  return s.str();
}

bool Params_finite(const JuliaParams& p) { return Isfinite(p.c) && Isfinite(p.k) && Isfinite(p.q); }

LoadResult Load_params_file(const char* filename, JuliaParams& p) {
  std::FILE* file = pc::open_user_file(filename);
  if (!file) return LoadResult::Missing;
  std::string text;
  char chunk[4096];
  std::size_t got = 0;
  while (text.size() < FILE_LIMIT && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
  const bool unreadable = std::ferror(file) != 0;
  std::fclose(file);
  if (unreadable) return LoadResult::Unreadable;
  std::istringstream s(text);
  JuliaParams read = p;
  if (!Read_params(s, read)) return LoadResult::BadDegree;
  p = read;
  return LoadResult::Loaded;
}

SaveResult Save_params_file(const char* filename, const JuliaParams& p) {
  if (!Params_finite(p)) return SaveResult::NotFinite;
  return pc::save_user_file(filename, Params_text(p)) ? SaveResult::Saved : SaveResult::Failed;
}

std::ostream& operator<<(std::ostream& s, const Julia& j) { return write_params(s, Params_of(j)); }

std::istream& operator>>(std::istream& s, Julia& j) {
  JuliaParams p = Params_of(j);
  if (!Read_params(s, p)) {
    s.setstate(std::ios::failbit);
    return s;
  }
  Apply_params(j, p);
  return s;
}

void Apply_params(Julia& j, const JuliaParams& p) {
  j.degree = static_cast<std::int16_t>(p.degree);
  j.c = p.c;
  j.k = p.k;
  j.q = p.q;
  j.Reset(0);  // frees the old arrays first
}

}  // namespace quorimax
