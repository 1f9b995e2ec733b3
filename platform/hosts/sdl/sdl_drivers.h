// Which of SDL's video and audio drivers to try when the user names none.
//
// SDL tries its drivers in turn until one works, and some of those that
// cannot work here print lines of their own on the terminal on the way:
// libwayland's "XDG_RUNTIME_DIR is invalid or not set" with no Wayland
// session, alsa-lib's "cannot find card '0'" (directly, or through sndio)
// with no sound card. Leaving those drivers out keeps the terminal quiet
// without hiding anything from a driver that is really used.
#pragma once

#include <string>
#include <vector>

namespace pc::sdl {

// `all` in SDL's order, without the unusable ones, as the comma-separated
// list SDL's driver hints take; empty when none is left.
std::string driver_list(const std::vector<std::string>& all, const std::vector<std::string>& unusable);

// Whether WAYLAND_DISPLAY names a socket that can be found: a path, or a
// name in XDG_RUNTIME_DIR.
bool wayland_display_usable();

// Sets SDL's video driver hint, unless SDL_VIDEODRIVER names one. Call
// before SDL_Init.
void choose_video_drivers();

// Sets SDL's audio driver hint, unless SDL_AUDIODRIVER names one. False
// when no driver can work: the speaker then stays silent.
bool choose_audio_drivers();

}  // namespace pc::sdl
