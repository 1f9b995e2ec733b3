// Any bytes as a parameter file: the reader must accept only degrees 2 .. 4,
// and whatever it accepts must restart and run a panel without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "engine_memory_display.h"
#include "frame.h"
#include "julia.h"
#include "julia_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  JuliaParams params{4, Complex(0.1, 0.2), Complex(0.3, 0.4), Complex(0.5, 0.6)};
  std::istringstream plain(text);
  const bool accepted = Read_params(plain, params);
  if (accepted && (params.degree < 2 || params.degree > 4)) std::abort();

  // A 640 x 480 screen in memory with the explorer's drawing area.
  static MemoryDisplay screen;
  Julia panel;
  panel.InstallDisplay(&screen);
  panel.frameptr->Set(102, 2, 277, 157);
  const JuliaParams before = Params_of(panel);
  std::istringstream file(text);
  file >> panel;
  if (!accepted) {
    // Refused: nothing changed and the panel was not restarted.
    if (panel.degree != before.degree || panel.c != before.c || panel.k != before.k ||
        panel.q != before.q || panel.flock != nullptr) {
      std::abort();
    }
    return 0;
  }
  for (int pass = 0; pass < 3; ++pass) panel.Update();
  return 0;
}
