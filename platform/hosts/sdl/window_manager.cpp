#include "window_manager.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

namespace pc::sdl {
namespace {

// The few Xlib calls needed, taken from the libX11 SDL has already loaded,
// so the host links no X library of its own.
using Atom = unsigned long;
using XWindow = unsigned long;
using InternAtom = Atom (*)(Display*, const char*, int);
using DefaultRootWindow = XWindow (*)(Display*);
using GetWindowProperty = int (*)(Display*, XWindow, Atom, long, long, int, Atom, Atom*, int*,
                                  unsigned long*, unsigned long*, unsigned char**);
using Free = int (*)(void*);

}  // namespace

bool window_manager_present(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!x11) return true;
  const auto intern_atom = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
  const auto root_of = reinterpret_cast<DefaultRootWindow>(dlsym(x11, "XDefaultRootWindow"));
  const auto get_property = reinterpret_cast<GetWindowProperty>(dlsym(x11, "XGetWindowProperty"));
  const auto x_free = reinterpret_cast<Free>(dlsym(x11, "XFree"));
  bool present = true;
  if (intern_atom && root_of && get_property && x_free) {
    // A window manager that follows the desktop conventions names its own
    // window on the root window's _NET_SUPPORTING_WM_CHECK.
    Display* display = info.info.x11.display;
    constexpr Atom kWindowType = 33;  // XA_WINDOW
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom check = intern_atom(display, "_NET_SUPPORTING_WM_CHECK", 0);
    const int status = get_property(display, root_of(display), check, 0, 1, 0, kWindowType, &type,
                                    &format, &count, &after, &data);
    present = status == 0 && count == 1;
    if (data) x_free(data);
  }
  dlclose(x11);
  return present;
}

}  // namespace pc::sdl
