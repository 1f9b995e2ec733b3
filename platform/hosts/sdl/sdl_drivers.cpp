#include "sdl_drivers.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace pc::sdl {
namespace {

bool named_by_user(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// A playback device of a sound card, as ALSA lists them in /dev/snd.
bool sound_card_present() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') return true;
  }
  return false;
}

}  // namespace

std::string driver_list(const std::vector<std::string>& all, const std::vector<std::string>& unusable) {
  std::string list;
  for (const std::string& driver : all) {
    if (std::find(unusable.begin(), unusable.end(), driver) != unusable.end()) continue;
    if (!list.empty()) list += ",";
    list += driver;
  }
  return list;
}

bool wayland_display_usable() {
  // A name of a socket in XDG_RUNTIME_DIR, or a path of one.
  const char* display = std::getenv("WAYLAND_DISPLAY");
  return display && *display && (display[0] == '/' || named_by_user("XDG_RUNTIME_DIR"));
}

void choose_video_drivers() {
  if (named_by_user("SDL_VIDEODRIVER")) return;
  // A Wayland compositor tells its clients where it is; without that, the
  // Wayland driver has nothing to connect to (and libwayland would say so
  // on the terminal).
  if (wayland_display_usable()) return;
  std::vector<std::string> all;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) all.emplace_back(SDL_GetVideoDriver(i));
  SDL_SetHint(SDL_HINT_VIDEODRIVER, driver_list(all, {"wayland"}).c_str());
}

bool choose_audio_drivers() {
  if (named_by_user("SDL_AUDIODRIVER")) return true;
  // "disk" and "dummy" are only ever used when named, so a list must not
  // name them.
  std::vector<std::string> unusable = {"disk", "dummy"};
  if (!sound_card_present()) {
    unusable.emplace_back("alsa");
    unusable.emplace_back("sndio");
  }
  std::vector<std::string> all;
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) all.emplace_back(SDL_GetAudioDriver(i));
  const std::string list = driver_list(all, unusable);
  if (list.empty()) return false;
  SDL_SetHint(SDL_HINT_AUDIODRIVER, list.c_str());
  return true;
}

}  // namespace pc::sdl
