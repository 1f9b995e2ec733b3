#include "window_icon.h"

#include "icon_png.h"
#include "shipped_files.h"

namespace pc::sdl {
namespace {

// Large enough for a window switcher, small enough for the window's
// property (X keeps it as 32 bits a pixel).
constexpr int kIconSize = 128;

}  // namespace

void set_window_icon(SDL_Window* window, const std::string& program_name) {
  hostlib::IconImage icon;
  const std::string path = hostlib::find_icon(hostlib::executable_dir(), program_name, kIconSize);
  if (path.empty() || !hostlib::read_icon_png(path, icon)) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                            icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace pc::sdl
