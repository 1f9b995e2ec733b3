// The window a screensaver draws into, made by someone else: the one
// XScreenSaver names in XSCREENSAVER_WINDOW (it starts its hacks with
// -root), the one given with --window-id, or the X server's root window.
#pragma once

#include <cstdint>
#include <string>

namespace pc::sdl {

// The X window to draw into, once SDL's X11 driver is up; 0, with the
// reason, when there is none.
std::uint64_t foreign_window(bool root, std::uint64_t window_id, std::string& error);

// The window number of an XSCREENSAVER_WINDOW value (0x1a00003 or decimal);
// 0 for anything else.
std::uint64_t parse_window_number(const char* text);

}  // namespace pc::sdl
