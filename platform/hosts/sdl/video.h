// Presenting: the window, the way it is drawn (a graphics card's renderer,
// or the window's own pixels filled on the processor), and the emulated
// screen shown in it at 4:3 with the driver's arrow over it. Only what
// changed since the last frame is converted, scaled and sent.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host_options.h"
#include "letterbox.h"
#include "pc/host.h"
#include "surface_painter.h"
#include "x11_pixels.h"

namespace pc::sdl {

class Video {
 public:
  Video() = default;
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;

  // Initialises SDL's video and opens the window; false, with SDL's reason,
  // when there is no display.
  bool open(const hostlib::HostOptions& options, std::string& error);
  void close();

  SDL_Window* window() const { return window_; }
  // A window someone else made (a screensaver's): never resized, titled or
  // made fullscreen here.
  bool foreign() const { return foreign_; }
  bool fullscreen() const;
  // One line when the window could not be as large as asked, else empty.
  const std::string& size_note() const { return size_note_; }
  const std::string& renderer_name() const { return renderer_name_; }
  double frame_seconds() const { return frame_seconds_; }

  // The screen or the pointer changed since the last frame, or the window
  // needs drawing again.
  bool frame_pending() const;
  // Draws what changed, if anything.
  void present();
  // Everything again at the next frame (exposed, resized, targets lost).
  void redraw();
  void toggle_fullscreen();

 private:
  struct Part {
    hostlib::Box box;     // picture pixels
    bool picture_changed;  // false: only the pointer moved over it
  };

  // The window's own pixels to paint into: shared with the X server where
  // they can be, else SDL's surface (locked: unlock_window_pixels() after).
  struct WindowPixels {
    std::uint32_t* pixels;
    int width, height, pitch;  // pitch in pixels
    bool fresh;                // new: nothing in them is shown
  };
  bool lock_window_pixels(WindowPixels& out);
  void unlock_window_pixels();
  void draw_to_surface(const ScreenView& view, bool whole);
  void draw_with_renderer(bool whole);
  void draw_pointer(hostlib::Box box, const std::function<void(const hostlib::Box&, std::uint32_t)>& fill);
  bool ensure_intermediate(int width, int height);
  void leave_own_fullscreen();
  hostlib::Point first_window_size(const hostlib::HostOptions& options);

  SDL_Window* window_ = nullptr;
  bool foreign_ = false;
  std::string size_note_;
  bool left_to_exit_ = false;  // the window is hidden, not destroyed: see close()
  SDL_Renderer* renderer_ = nullptr;
  bool software_renderer_ = false;  // scaling on the processor: nearest-neighbour only
  bool targets_usable_ = true;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0, texture_height_ = 0;
  SDL_Texture* intermediate_ = nullptr;
  int intermediate_width_ = 0, intermediate_height_ = 0;
  bool intermediate_current_ = false;
  X11Pixels x11_;
  std::string renderer_name_ = "?";
  double frame_seconds_ = 1.0 / 60;

  // Fullscreen done by the host itself where no window manager would: the
  // window's place and size to go back to.
  bool own_fullscreen_ = false;
  SDL_Rect windowed_{0, 0, 0, 0};

  std::vector<std::uint32_t> picture_;  // the screen as colours, at the mode's resolution
  int picture_width_ = 0, picture_height_ = 0;
  ScreenKind picture_kind_ = ScreenKind::Text;
  std::vector<ScreenRect> changes_;
  std::vector<Part> parts_;
  std::uint64_t shown_generation_ = ~std::uint64_t{0};
  bool pointer_shown_ = false;
  hostlib::Point pointer_tip_{0, 0};  // picture pixels
  bool needs_redraw_ = true;
  hostlib::SurfacePainter painter_;
  std::vector<SDL_Rect> sent_;
};

}  // namespace pc::sdl
