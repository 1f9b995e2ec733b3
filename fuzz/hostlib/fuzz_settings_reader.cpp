// Any bytes as a settings file, through the reader a window program starts
// with: the reason for a file that is not used is one line; what was read,
// written out and read back, is the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kept_settings.h"
#include "scratch_dir.h"

namespace {

bool one_line(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchDir scratch("fuzz-settings");
  const std::string path = scratch.write("zolt.toml", data, size);
  pc::hostlib::SettingsFile file(path);
  std::string message;
  const pc::hostlib::KeptSettings read = file.read(message);
  if (!one_line(message)) std::abort();
  if (!message.empty()) {
    if (!(read == pc::hostlib::KeptSettings{})) std::abort();
    return 0;
  }
  pc::hostlib::KeptSettings again;
  std::string why;
  if (!pc::hostlib::parse_settings(pc::hostlib::format_settings(read, "zolt"), again, why) || !(again == read)) {
    std::abort();
  }
  return 0;
}
