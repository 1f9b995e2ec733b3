// Any bytes as a parameter file, through zolt's own load path (open, read,
// scan): the reader takes at most ten fields, and what it read, written out
// through the save path and read back, gives the same values; values that
// are not all finite are not written at all.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "globals.h"
#include "paramfile.h"
#include "prmformat.h"
#include "scratch_dir.h"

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
  static const ScratchDir scratch("fuzz-prm");
  const std::string loaded_name = scratch.write("in.prm", data, size);
  const std::string saved_name = (scratch.dir / "out.prm").string();

  // The scan takes at most the ten fields.
  zolt::initglobals();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int count = zolt::scanparams(text.c_str());
  if (count < 0 || count > zolt::PARAMCOUNT) std::abort();

  zolt::initglobals();
  if (!zolt::readparamfile(loaded_name.c_str(), zolt::Source::Typed)) std::abort();
  const auto read = reals();
  const auto readintegers = integers();
  // A value that is not a finite number is never written: no file at all.
  if (!std::all_of(read.begin(), read.end(), [](double v) { return std::isfinite(v); })) {
    std::filesystem::remove(saved_name);
    if (zolt::writeparamfile(saved_name.c_str()) || std::filesystem::exists(saved_name)) std::abort();
    return 0;
  }
  if (!zolt::writeparamfile(saved_name.c_str())) std::abort();
  zolt::initglobals();
  if (!zolt::readparamfile(saved_name.c_str(), zolt::Source::Typed)) std::abort();
  const auto reread = reals();
  for (std::size_t i = 0; i < read.size(); ++i) {
    if (!same(read[i], reread[i])) std::abort();
  }
  if (integers() != readintegers) std::abort();
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.dir)) entries += entry.exists();
  if (entries != 2) std::abort();
  return 0;
}
