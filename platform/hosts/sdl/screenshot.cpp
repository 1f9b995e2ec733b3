#include "screenshot.h"

#include <ctime>
#include <filesystem>

#include "pc/host.h"
#include "screen_image.h"
#include "screen_png.h"

namespace pc::sdl {

std::string take_screenshot(const std::string& program_name) {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  const std::string name = hostlib::screenshot_name(program_name, local, [](const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
  });
  return hostlib::write_screen_png(screen(), name) ? "saved " + name : "could not write " + name;
}

}  // namespace pc::sdl
