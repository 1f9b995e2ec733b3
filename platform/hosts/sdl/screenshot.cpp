/*
 * Builds a file name from the program and the local time, avoiding names already present in the
 * folder, and has the host library save the current screen there.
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
  // A failure here does not throw; the save below is still attempted. An empty directory means the
  // current one.
  if (!directory.empty()) std::filesystem::create_directories(folder, error);
  // A link counts as taken, even one that leads nowhere.
  const auto free_name = [&] {
    return hostlib::screenshot_name(program_name, local, [&folder](const std::string& file) {
      std::error_code missing;
      return std::filesystem::exists(std::filesystem::symlink_status(folder / file, missing));
    });
  };
  return hostlib::save_screenshot(screen(), (folder / free_name()).string(), free_name);
}

}  // namespace pc::sdl
