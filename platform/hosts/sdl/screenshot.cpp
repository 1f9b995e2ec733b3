/*
 * Writes the current screen as a PNG under a name not yet taken in the folder, and returns a
 * sentence that tells success from failure.
 */
#include "screenshot.h"

#include <ctime>
#include <filesystem>

#include "pc/host.h"
#include "screen_image.h"
#include "screen_png.h"

namespace pc::sdl {

std::string take_screenshot(const std::string& program_name, const std::string& directory) {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  const std::filesystem::path folder(directory);
  std::error_code error;
  // A folder that cannot be made is not reported here but through the failed write below.
  if (!directory.empty()) std::filesystem::create_directories(folder, error);
  const std::string name = hostlib::screenshot_name(program_name, local, [&folder](const std::string& file) {
    std::error_code missing;
    return std::filesystem::exists(folder / file, missing);
  });
  const std::string path = (folder / name).string();
  return hostlib::write_screen_png(screen(), path) ? "saved " + path : "could not write " + path;
}

}  // namespace pc::sdl
