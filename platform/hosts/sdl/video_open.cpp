// Opening the window: SDL's video, the window (the program's own or a
// screensaver's someone else made), the way it is drawn, its first size,
// and when none opens, a reason the user can act on.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foreign_window.h"
#include "renderer_probe.h"
#include "screen_image.h"
#include "sdl_drivers.h"
#include "shipped_files.h"
#include "video.h"
#include "window_icon.h"

namespace pc::sdl {
using namespace pc::hostlib;
namespace {

// A quarter of the text screen's 640x480: the smallest window in which
// the picture is still of use, whatever the settings say.
constexpr int kMinWindowWidth = 320, kMinWindowHeight = 240;

// The window's own pixels, when they are 32-bit 0x00RRGGBB as our picture
// is, so frames are scaled straight into them.
bool window_surface_usable(SDL_Window* window) {
  const SDL_Surface* surface = SDL_GetWindowSurface(window);
  return surface && surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0xFF0000 &&
         surface->format->Gmask == 0x00FF00 && surface->format->Bmask == 0x0000FF;
}

bool named(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

enum class XServer { answers, silent, unknown };

// Whether a local X server listens for DISPLAY (":N", ":N.S", "unix:N"),
// on its socket in /tmp/.X11-unix or the abstract one of the same name; a
// display on another host is not tried.
XServer x_server_on(const std::string& display) {
  std::string number = display;
  if (number.rfind("unix:", 0) == 0) number.erase(0, 4);
  if (number.empty() || number[0] != ':') return XServer::unknown;
  number = number.substr(1, number.find('.') == std::string::npos ? std::string::npos : number.find('.') - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return XServer::unknown;
  const std::string path = "/tmp/.X11-unix/X" + number;
  for (const bool abstract : {true, false}) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return XServer::unknown;
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    close(fd);
    if (connected) return XServer::answers;
  }
  return XServer::silent;
}

// Why no window opens, as the user can act on it: which display was tried,
// whether anything answers there, and what SDL itself said.
std::string no_display_reason(const std::string& sdl_said) {
  const bool x_named = named("DISPLAY"), wayland_named = named("WAYLAND_DISPLAY");
  if (!x_named && !wayland_named) return "no display to show it on (DISPLAY and WAYLAND_DISPLAY are not set)";
  const std::string sdl = sdl_said.empty() ? "" : " (SDL: " + sdl_said + ")";
  std::string reason;
  if (x_named) {
    const std::string display = std::getenv("DISPLAY");
    switch (x_server_on(display)) {
      case XServer::answers: reason = "the X server on DISPLAY=" + display + " answers, but SDL cannot use it"; break;
      case XServer::silent: reason = "no X server answers on DISPLAY=" + display; break;
      case XServer::unknown: reason = "SDL cannot open a window on DISPLAY=" + display; break;
    }
  }
  if (wayland_named) {
    const std::string wayland = std::getenv("WAYLAND_DISPLAY");
    if (!reason.empty()) reason += ", and ";
    reason += wayland_display_usable() ? "no Wayland compositor answers on WAYLAND_DISPLAY=" + wayland
                                       : "WAYLAND_DISPLAY=" + wayland + " cannot be found without XDG_RUNTIME_DIR";
  }
  return reason + sdl;
}

}  // namespace

bool Video::open(const HostOptions& options, std::string& error) {
  // Hints first, so the probe's child has them too.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The window's own pixels go to the X server through shared memory; left
  // to itself SDL would pass them through OpenGL, which costs twice as much
  // where OpenGL is itself drawn by the processor.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The window's class is the desktop entry's name (its StartupWMClass), so
  // task bars and window switchers show the program's own icon. SDL reads
  // it from the environment when its video starts; one the user set wins.
  const std::string window_class = app_id(options.program_name);
  setenv("SDL_VIDEO_X11_WMCLASS", window_class.c_str(), 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", window_class.c_str(), 0);
  // A screensaver draws into an X window of someone else's.
  if (options.screensaver && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  choose_video_drivers();
  // Before SDL starts here: the probe's child must not share a display
  // connection. A screensaver draws on the processor, into the window's
  // own pixels.
  const RendererChoice choice = options.screensaver ? RendererChoice::processor : choose_renderer();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = no_display_reason(SDL_GetError());
    return false;
  }
  // With no display SDL falls back to drivers without a screen, where the
  // program would run unseen and wait for keys nobody can press. Only
  // someone who asks for them by name gets them.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
    error = no_display_reason("");
    return false;
  }
  if (options.screensaver) {
    const std::uint64_t id = foreign_window(true, options.saver_window, error);
    // Xlib would end the process with a dump of the error for a window
    // that is not there, and later for one that goes away.
    if (!id || !watch_foreign_window(id, error)) return false;
    window_ = SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));
    if (!window_) {
      error = "cannot draw in window " + std::to_string(id) + ": " + SDL_GetError();
      return false;
    }
    foreign_ = true;
  } else {
    // Shown once it has its icon, so the desktop never sees it without.
    const Point size = first_window_size(options);
    window_ = SDL_CreateWindow(options.program_name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                               size.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window_) {
      error = SDL_GetError();
      return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);
    set_window_icon(window_, options.program_name);
    SDL_ShowWindow(window_);
  }
  if (choice == RendererChoice::card) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  } else if (choice == RendererChoice::as_asked) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  }
  if (!renderer_ && x11_.open(window_)) {
    // Without a graphics card: nearest-neighbour scaling straight into the
    // window's pixels, which X receives through shared memory, and only
    // where the picture changed.
    renderer_name_ = "window pixels shared with X";
  } else if (!renderer_ && window_surface_usable(window_)) {
    renderer_name_ = "window surface";
  } else {
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      error = SDL_GetError();
      return false;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
      targets_usable_ = info.flags & SDL_RENDERER_TARGETTEXTURE;
      software_renderer_ = info.flags & SDL_RENDERER_SOFTWARE;
      renderer_name_ = info.name;
    }
  }
  SDL_DisplayMode display{};
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &display) == 0 && display.refresh_rate > 0) {
    frame_seconds_ = 1.0 / std::clamp(display.refresh_rate, 50, 120);
  }
  if (options.fullscreen && !foreign_) toggle_fullscreen();
  return true;
}

// The first size: a scale asked for, reduced to what fits the desktop's
// usable area; else the size kept from the last run, where it still fits;
// else the largest 4:3 that fits. Programs start on the text screen, 640
// pixels wide.
Point Video::first_window_size(const HostOptions& options) {
  SDL_Rect usable{0, 0, 1280, 960};
  SDL_GetDisplayUsableBounds(0, &usable);
  constexpr int kModeWidth = kCellWidth * 80;
  Point size = initial_window_size(kModeWidth, usable.w, usable.h);
  if (options.scale > 0) {
    const int scale = fitting_scale(kModeWidth, usable.w, usable.h, options.scale);
    size = initial_window_size(kModeWidth, usable.w, usable.h, scale);
    if (scale < options.scale) {
      const Point asked = initial_window_size(kModeWidth, usable.w, usable.h, options.scale);
      size_note_ = "--scale " + std::to_string(options.scale) + " (" + std::to_string(asked.x) + "x" +
                   std::to_string(asked.y) + ") does not fit the screen's " + std::to_string(usable.w) + "x" +
                   std::to_string(usable.h) + ": scale " + std::to_string(scale) + " (" + std::to_string(size.x) + "x" +
                   std::to_string(size.y) + ") instead";
    }
  } else if (options.window_width > 0 && options.window_width <= usable.w - kFrameRoomWidth &&
             options.window_height <= usable.h - kFrameRoomHeight) {
    size = Point{std::max(options.window_width, kMinWindowWidth), std::max(options.window_height, kMinWindowHeight)};
    if (size.x != options.window_width || size.y != options.window_height) {
      size_note_ = "the settings' window = [" + std::to_string(options.window_width) + ", " +
                   std::to_string(options.window_height) + "] is smaller than the smallest window, " +
                   std::to_string(kMinWindowWidth) + "x" + std::to_string(kMinWindowHeight) + ": " +
                   std::to_string(size.x) + "x" + std::to_string(size.y) + " instead";
    }
  }
  return size;
}

}  // namespace pc::sdl
