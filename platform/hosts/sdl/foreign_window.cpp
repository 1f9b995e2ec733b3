/*
 * Settles which X window to draw into: the caller's number if it is nonzero, else
 * XSCREENSAVER_WINDOW when root is asked for, else the root window found through Xlib. A variable
 * that is set but unreadable ends the search with an error instead of falling through to the root
 * window. Zero means failure throughout, as no X window has that number.
 */
#include "foreign_window.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>

namespace pc::sdl {
namespace {

// The Xlib calls needed, from the libX11 SDL's X11 driver has loaded, so
// the host links no X library of its own.
using XDisplay = void;
using OpenDisplay = XDisplay* (*)(const char*);
using DefaultRootWindow = unsigned long (*)(XDisplay*);
using CloseDisplay = int (*)(XDisplay*);

std::uint64_t root_window(std::string& error) {
  // RTLD_NOLOAD finds only a library already in the process, so this is null until something has
  // loaded libX11.
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!x11) {
    error = "a screensaver draws on an X display, and there is none";
    return 0;
  }
  const auto open_display = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
  const auto root_of = reinterpret_cast<DefaultRootWindow>(dlsym(x11, "XDefaultRootWindow"));
  const auto close_display = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
  std::uint64_t root = 0;
  if (open_display && root_of && close_display) {
    if (XDisplay* display = open_display(nullptr)) {
      root = root_of(display);
      close_display(display);
    }
  }
  dlclose(x11);
  if (!root) error = "the X server's root window cannot be found";
  return root;
}

}  // namespace

std::uint64_t parse_window_number(const char* text) {
  if (!text || !*text) return 0;
  char* end = nullptr;
  errno = 0;
  const unsigned long long number = std::strtoull(text, &end, 0);
  // Overflow shows in errno and trailing text, as in "12x", in *end; strtoull would wrap "-1" to a
  // huge number without complaint.
  if (errno != 0 || *end != '\0' || text[0] == '-') return 0;
  return number;
}

std::uint64_t foreign_window(bool root, std::uint64_t window_id, std::string& error) {
  if (window_id) return window_id;
  if (root) {
    if (const char* saver = std::getenv("XSCREENSAVER_WINDOW"); saver && *saver) {
      if (const std::uint64_t window = parse_window_number(saver)) return window;
      error = std::string("XSCREENSAVER_WINDOW is no window number: '") + saver + "'";
      return 0;
    }
  }
  return root_window(error);
}

}  // namespace pc::sdl
