#include "foreign_window.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace pc::sdl {
namespace {

// The Xlib calls needed, from the libX11 SDL's X11 driver has loaded, so
// the host links no X library of its own.
// (Xlib.h only for its types.)
using XDisplay = Display;
using OpenDisplay = XDisplay* (*)(const char*);
using DefaultRootWindow = unsigned long (*)(XDisplay*);
using CloseDisplay = int (*)(XDisplay*);
using GetGeometry = Status (*)(XDisplay*, Drawable, ::Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);
using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
using Sync = int (*)(XDisplay*, Bool);

// The window drawn into, and whether the X server has said it is gone.
std::atomic<unsigned long> watched{0};
std::atomic<bool> gone{false};
XErrorHandler earlier_handler = nullptr;

// Errors about the watched window mean it went away (its owner destroyed
// it); every other error goes to the handler there was, SDL's or Xlib's.
int take_x_error(XDisplay* display, XErrorEvent* event) {
  const bool about_window = event->error_code == BadWindow || event->error_code == BadDrawable;
  if (about_window && event->resourceid == watched.load()) {
    gone = true;
    return 0;
  }
  return earlier_handler ? earlier_handler(display, event) : 0;
}

std::string hex(std::uint64_t number) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(number));
  return text;
}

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
  if (!text) return 0;
  std::string_view digits = text;
  int base = 10;  // a leading 0 is no octal: xwininfo writes decimal or 0x...
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  }
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, base);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return 0;
  return number <= 0xFFFFFFFFu ? number : 0;  // X's ids are 32 bits
}

bool watch_foreign_window(std::uint64_t window, std::string& error) {
  if (window > 0xFFFFFFFFu) {
    error = "window " + hex(window) + " cannot be an X window: their numbers have 32 bits";
    return false;
  }
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  const auto open_display = x11 ? reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay")) : nullptr;
  const auto close_display = x11 ? reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay")) : nullptr;
  const auto get_geometry = x11 ? reinterpret_cast<GetGeometry>(dlsym(x11, "XGetGeometry")) : nullptr;
  const auto set_handler = x11 ? reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler")) : nullptr;
  const auto sync = x11 ? reinterpret_cast<Sync>(dlsym(x11, "XSync")) : nullptr;
  XDisplay* display =
      open_display && close_display && get_geometry && set_handler && sync ? open_display(nullptr) : nullptr;
  if (!display) {
    if (x11) dlclose(x11);
    error = "a screensaver draws on an X display, and there is none";
    return false;
  }
  // Set once and left: SDL's own connection reports a window that goes
  // away mid-run through it too.
  watched = static_cast<unsigned long>(window);
  gone = false;
  const XErrorHandler before = set_handler(take_x_error);
  if (before != take_x_error) earlier_handler = before;
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  const bool there = get_geometry(display, window, &root, &x, &y, &width, &height, &border, &depth) != 0;
  sync(display, False);
  close_display(display);
  // libX11 stays loaded: SDL holds it, and the handler lives in it.
  dlclose(x11);
  if (!there || gone) {
    error = "there is no window " + hex(window) + " on the X display";
    return false;
  }
  return true;
}

bool foreign_window_gone() { return gone; }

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
