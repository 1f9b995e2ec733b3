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

// The window number of an XSCREENSAVER_WINDOW value (0x1a00003 or decimal,
// as --window-id takes it, 32 bits at most); 0 for anything else.
std::uint64_t parse_window_number(const char* text);

// Whether the X server has the window; false, with a one-line reason, when
// it does not. From then on an X error about the window (its owner
// destroyed it) is taken quietly, and foreign_window_gone() says so.
bool watch_foreign_window(std::uint64_t window, std::string& error);
bool foreign_window_gone();

}  // namespace pc::sdl
