// Any bytes as a parameter file, through the explorer's own load path (open,
// read, checks): it must accept only degrees 2 .. 4 and finite numbers, and
// whatever it accepts must restart and run a panel without fault, save, and
// load back as the same map.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine_memory_display.h"
#include "frame.h"
#include "julia.h"
#include "julia_stream.h"
#include "scratch_dir.h"

using namespace quorimax;

namespace {

bool same(const JuliaParams& a, const JuliaParams& b) {
  return a.degree == b.degree && a.c == b.c && a.k == b.k && a.q == b.q;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchDir scratch("fuzz-jul");
  const std::string loaded_name = scratch.write("in.JUL", data, size);
  const std::string saved_name = (scratch.dir / "out.JUL").string();

  const JuliaParams start{4, Complex(0.1, 0.2), Complex(0.3, 0.4), Complex(0.5, 0.6)};
  JuliaParams params = start;
  const LoadResult result = Load_params_file(loaded_name.c_str(), params);
  if (result != LoadResult::Loaded) {
    if (result == LoadResult::Missing || !same(params, start)) std::abort();  // refused: nothing taken
    return 0;
  }
  if (params.degree < 2 || params.degree > 4 || !Params_finite(params)) std::abort();

  // A 640 x 480 screen in memory with the explorer's drawing area.
  static MemoryDisplay screen;
  Julia panel;
  panel.InstallDisplay(&screen);
  panel.frameptr->Set(102, 2, 277, 157);
  Apply_params(panel, params);
  for (int pass = 0; pass < 3; ++pass) panel.Update();

  // Saved and loaded back: the map as its text holds it, and the same text.
  if (Save_params_file(saved_name.c_str(), params) != SaveResult::Saved) std::abort();
  JuliaParams reread = start;
  if (Load_params_file(saved_name.c_str(), reread) != LoadResult::Loaded) std::abort();
  std::istringstream text(Params_text(params));
  JuliaParams expected = start;
  if (!Read_params(text, expected) || !same(reread, expected)) std::abort();
  if (Params_text(reread) != Params_text(params)) std::abort();
  // Nothing but the two files: a save leaves no temporary file behind.
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.dir)) entries += entry.exists();
  if (entries != 2) std::abort();
  return 0;
}
