#include "paramfile.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "globals.h"
#include "pc/files.h"
#include "pc/system.h"
#include "prmformat.h"

namespace zolt {

namespace {

// A parameter file is a few hundred bytes at most; reading stops after a
// megabyte so that a huge file cannot exhaust memory.
constexpr std::size_t FILELIMIT = 1 << 20;

std::string readall(std::FILE* fp) {
  std::string text;
  char chunk[4096];
  std::size_t got = 0;
  while (text.size() < FILELIMIT && (got = std::fread(chunk, 1, sizeof chunk, fp)) > 0) {
    text.append(chunk, got);
  }
  return text;
}

}  // namespace

bool readparamfile(const char* filename, Source source) {
  std::FILE* fp = source == Source::Shipped ? pc::open_shipped_file(filename, "r")
                                            : pc::open_user_file(filename);
  if (fp == nullptr) return false;
  scanparams(readall(fp).c_str());
  std::fclose(fp);
  return true;
}

bool writeparamfile(const char* filename) {
  // A value that is not a number (one a parameter file gave) would be
  // written as "inf" or "nan": such a file is not written at all.
  for (const double value : {alpha, beta, lox, hix, loy, hiy, h}) {
    if (!std::isfinite(value)) return false;
  }
  return pc::save_user_file(filename, formatparams());
}

}  // namespace zolt
