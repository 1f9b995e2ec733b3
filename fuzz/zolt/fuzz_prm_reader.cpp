// Any bytes as a parameter file: the reader takes at most ten fields, and
// what it read, written out and read back, gives the same values.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "globals.h"
#include "prmformat.h"

namespace {

bool same(double a, double b) {
  if (std::isnan(a)) return std::isnan(b);
  if (std::isinf(a)) return a == b;
  // Six decimals are written.
  return std::fabs(a - b) <= 5e-7 * (1 + std::fabs(a) * 1e-9);
}

// The file's values as they stand now: its seven doubles, its three integers.
std::array<double, 7> reals() {
  return {zolt::alpha, zolt::beta, zolt::lox, zolt::hix, zolt::loy, zolt::hiy, zolt::h};
}
std::array<std::int16_t, 3> integers() { return {zolt::flavor, zolt::maxiteration, zolt::steptype}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zolt::initglobals();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int count = zolt::scanparams(text.c_str());
  if (count < 0 || count > zolt::PARAMCOUNT) std::abort();

  const auto read = reals();
  const auto readintegers = integers();
  const std::string written = zolt::formatparams();
  zolt::initglobals();
  if (zolt::scanparams(written.c_str()) != zolt::PARAMCOUNT) std::abort();
  const auto reread = reals();
  for (std::size_t i = 0; i < read.size(); ++i) {
    if (!same(read[i], reread[i])) std::abort();
  }
  if (integers() != readintegers) std::abort();
  return 0;
}
