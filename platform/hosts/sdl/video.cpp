#include "video.h"

#include <algorithm>

#include "pointer_cells.h"
#include "screen_image.h"
#include "window_manager.h"

namespace pc::sdl {
using namespace pc::hostlib;
namespace {

SDL_Rect to_sdl(const Box& box) { return SDL_Rect{box.x, box.y, box.width, box.height}; }

Box united(const Box& a, const Box& b) {
  const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  return Box{left, top, std::max(a.x + a.width, b.x + b.width) - left,
             std::max(a.y + a.height, b.y + b.height) - top};
}

}  // namespace

bool Video::fullscreen() const {
  return window_ && (own_fullscreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP));
}

void Video::close() {
  for (SDL_Texture** texture : {&texture_, &intermediate_}) {
    if (*texture) SDL_DestroyTexture(*texture);
    *texture = nullptr;
  }
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (window_) {
    // Taken off the screen now, but left for the end of the process to
    // destroy. While it waits for events, SDL under X wakes itself with a
    // message sent to this window over a second connection; a close or a
    // key that ends the program can leave one such message unanswered.
    // Were the window destroyed first, the server would answer that
    // message with an error, and Xlib ends the process with status 1 when
    // it reads the error as SDL closes that connection (a round trip on
    // the main connection first is not enough). So neither the window nor
    // the video subsystem is taken down here: the process's exit closes
    // both connections without reading anything back.
    // A screensaver's window is its saver's to take down.
    if (!foreign_) SDL_HideWindow(window_);
    window_ = nullptr;
    left_to_exit_ = true;
  }
  if (!left_to_exit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Video::redraw() {
  needs_redraw_ = true;
  intermediate_current_ = false;
}

void Video::toggle_fullscreen() {
  if (!window_ || foreign_) return;
  if (own_fullscreen_) {
    leave_own_fullscreen();
  } else if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
    SDL_SetWindowFullscreen(window_, 0);
  } else if (window_manager_present(window_)) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    // No window manager to ask: the window itself, without its frame,
    // covers the display; the picture is letterboxed in it as always.
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) != 0) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
    SDL_RaiseWindow(window_);
    own_fullscreen_ = true;
  }
  redraw();
}

void Video::leave_own_fullscreen() {
  SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
  SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  SDL_SetWindowBordered(window_, SDL_TRUE);
  own_fullscreen_ = false;
}

bool Video::frame_pending() const {
  if (needs_redraw_ || screen_generation() != shown_generation_) return true;
  const MouseView pointer = mouse();
  const bool visible = pointer.present && pointer.pointer_visible;
  if (visible != pointer_shown_) return true;
  if (!visible) return false;
  const ScreenView view = screen();
  const Point tip{pointer.x * image_width(view) / pointer.grid_width, pointer.y * image_height(view) / pointer.grid_height};
  return tip.x != pointer_tip_.x || tip.y != pointer_tip_.y;
}

void Video::present() {
  if (!window_ || !frame_pending()) return;
  const ScreenView view = screen();
  const int width = image_width(view), height = image_height(view);
  const bool new_picture = width != picture_width_ || height != picture_height_ || view.kind != picture_kind_;
  bool whole = needs_redraw_ || new_picture;
  // The window's own pixels are painted straight from a graphics mode's
  // colour numbers; only a renderer's texture and text need the picture.
  const bool convert = renderer_ || view.kind == ScreenKind::Text || !view.pixels;
  parts_.clear();
  if (screen_generation() != shown_generation_ || whole) {
    shown_generation_ = screen_generation();
    take_screen_changes(changes_);
    if (new_picture) {
      picture_width_ = width;
      picture_height_ = height;
      picture_kind_ = view.kind;
      if (convert) render_screen(view, picture_);
    } else {
      long changed_area = 0;
      for (const ScreenRect& change : changes_) {
        if (convert) render_screen_part(view, change, picture_);
        const ScreenRect part = picture_part(view, change);
        parts_.push_back(Part{Box{part.x, part.y, part.width, part.height}, true});
        changed_area += static_cast<long>(change.width) * change.height;
      }
      // Most of it changed: cheaper drawn whole than compared piece by piece.
      // Not so colour numbers, compared a byte a pixel: after a palette
      // change (the whole screen changed) only the pixels of the colours
      // that changed are painted and sent.
      if (convert && 2 * changed_area > static_cast<long>(view.width) * view.height) whole = true;
    }
  }
  // The pointer's old place shows the picture again, its new one the arrow.
  const MouseView pointer = mouse();
  const bool visible = pointer.present && pointer.pointer_visible;
  const Point tip{pointer.x * width / pointer.grid_width, pointer.y * height / pointer.grid_height};
  if (pointer_shown_) parts_.push_back(Part{pointer_part(pointer_tip_), false});
  if (visible) parts_.push_back(Part{pointer_part(tip), false});
  pointer_shown_ = visible;
  pointer_tip_ = tip;
  if (renderer_) {
    draw_with_renderer(whole);
  } else {
    draw_to_surface(view, whole);
  }
  needs_redraw_ = false;
}

// The one way the arrow is drawn, whichever way the window is: `fill` puts
// a rectangle of window pixels in a colour.
void Video::draw_pointer(Box box, const std::function<void(const Box&, std::uint32_t)>& fill) {
  if (!pointer_shown_) return;
  for_each_pointer_cell(box, picture_width_, picture_height_, pointer_tip_, fill);
}

bool Video::lock_window_pixels(WindowPixels& out) {
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (x11_.is_open()) {
    const bool fresh = x11_.width() != width || x11_.height() != height;
    if (x11_.fit(width, height)) {
      out = WindowPixels{x11_.pixels(), x11_.width(), x11_.height(), x11_.pitch(), fresh};
      return true;
    }
    // No memory for this size: SDL's surface from now on.
    x11_.close();
    renderer_name_ = "window surface";
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return false;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  out = WindowPixels{static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4, false};
  return true;
}

void Video::unlock_window_pixels() {
  if (x11_.is_open()) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface && SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void Video::draw_to_surface(const ScreenView& view, bool whole) {
  if (picture_width_ == 0) return;
  WindowPixels window{};
  if (!lock_window_pixels(window)) return;
  // Graphics modes are painted from their colour numbers; text from its
  // picture, as glyphs.
  const bool indexed = view.kind != ScreenKind::Text && view.pixels;
  const Box box = letterbox(window.width, window.height);
  if (painter_.layout(box, picture_width_, picture_height_) || window.fresh) whole = true;
  std::uint32_t* const pixels = window.pixels;
  const int pitch = window.pitch;
  auto fill = [pixels, pitch](const Box& cell, std::uint32_t colour) {
    for (int y = cell.y; y < cell.y + cell.height; ++y) {
      std::fill_n(pixels + static_cast<std::ptrdiff_t>(y) * pitch + cell.x, cell.width, colour);
    }
  };
  sent_.clear();
  if (whole) {
    const Box bars[] = {
        {0, 0, window.width, box.y},
        {0, box.y + box.height, window.width, window.height - box.y - box.height},
        {0, box.y, box.x, box.height},
        {box.x + box.width, box.y, window.width - box.x - box.width, box.height},
    };
    for (const Box& bar : bars) fill(bar, 0);
    const Box all{0, 0, picture_width_, picture_height_};
    if (indexed) {
      painter_.set_palette(view.rgb);
      painter_.paint_indexed(view.pixels, all, true, pixels, pitch);
    } else if (!picture_.empty()) {
      painter_.paint(picture_, all, true, pixels, pitch);
    }
    sent_.push_back(SDL_Rect{0, 0, window.width, window.height});
  } else if (indexed) {
    painter_.set_palette(view.rgb);
    for (const Part& part : parts_) painter_.prefetch_indexed(view.pixels, part.box);
    for (const Part& part : parts_) {
      const Box area = painter_.paint_indexed(view.pixels, part.box, !part.picture_changed, pixels, pitch);
      if (area.width > 0 && area.height > 0) sent_.push_back(to_sdl(area));
    }
  } else {
    for (const Part& part : parts_) {
      const Box area = painter_.paint(picture_, part.box, !part.picture_changed, pixels, pitch);
      if (area.width > 0 && area.height > 0) sent_.push_back(to_sdl(area));
    }
  }
  draw_pointer(box, fill);
  unlock_window_pixels();
  if (sent_.empty()) return;
  if (x11_.is_open()) {
    x11_.send(sent_.data(), static_cast<int>(sent_.size()));
  } else if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else {
    SDL_UpdateWindowSurfaceRects(window_, sent_.data(), static_cast<int>(sent_.size()));
  }
}

bool Video::ensure_intermediate(int width, int height) {
  if (!targets_usable_) return false;
  if (intermediate_ && width == intermediate_width_ && height == intermediate_height_) return true;
  if (intermediate_) SDL_DestroyTexture(intermediate_);
  intermediate_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, width, height);
  intermediate_width_ = width;
  intermediate_height_ = height;
  intermediate_current_ = false;
  if (!intermediate_) {
    targets_usable_ = false;
    return false;
  }
  SDL_SetTextureScaleMode(intermediate_, SDL_ScaleModeLinear);
  return true;
}

// A graphics card scales the whole picture each frame for next to nothing;
// what crosses to it is only the changed parts of the picture.
void Video::draw_with_renderer(bool whole) {
  if (!texture_ || picture_width_ != texture_width_ || picture_height_ != texture_height_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, picture_width_,
                                 picture_height_);
    texture_width_ = picture_width_;
    texture_height_ = picture_height_;
    whole = true;
  }
  if (!texture_) return;
  // The parts of the picture that changed, united into one upload.
  bool changed = false;
  Box upload{0, 0, 0, 0};
  if (whole) {
    upload = Box{0, 0, picture_width_, picture_height_};
    changed = true;
  } else {
    for (const Part& part : parts_) {
      if (!part.picture_changed) continue;
      upload = changed ? united(upload, part.box) : part.box;
      changed = true;
    }
  }
  if (changed) {
    const SDL_Rect rect = to_sdl(upload);
    SDL_UpdateTexture(texture_, &rect, picture_.data() + static_cast<std::size_t>(upload.y) * picture_width_ + upload.x,
                      picture_width_ * 4);
  }
  int output_width = 0, output_height = 0;
  SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
  const Box box = letterbox(output_width, output_height);
  const SDL_Rect target = to_sdl(box);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const ScalePlan plan = plan_scaling(picture_width_, picture_height_, box);
  if (plan.direct || software_renderer_) {
    // On the processor a second pass through an intermediate would cost
    // more than all the rest of presenting: plain nearest-neighbour.
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  } else if (ensure_intermediate(plan.intermediate_width, plan.intermediate_height)) {
    // Sharp pixels at any size: blown up by whole factors, then smoothly
    // down into the box; only the changed part is blown up again.
    if (!intermediate_current_ || changed) {
      const int fx = intermediate_width_ / picture_width_, fy = intermediate_height_ / picture_height_;
      const SDL_Rect from = intermediate_current_ ? to_sdl(upload) : SDL_Rect{0, 0, picture_width_, picture_height_};
      const SDL_Rect to{from.x * fx, from.y * fy, from.w * fx, from.h * fy};
      SDL_SetRenderTarget(renderer_, intermediate_);
      SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
      SDL_RenderCopy(renderer_, texture_, &from, &to);
      SDL_SetRenderTarget(renderer_, nullptr);
      intermediate_current_ = true;
    }
    SDL_RenderCopy(renderer_, intermediate_, nullptr, &target);
  } else {
    // No render targets: smooth scaling alone is the next best thing.
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  }
  draw_pointer(box, [this](const Box& cell, std::uint32_t colour) {
    const Uint8 level = colour ? 255 : 0;
    SDL_SetRenderDrawColor(renderer_, level, level, level, 255);
    const SDL_Rect rect = to_sdl(cell);
    SDL_RenderFillRect(renderer_, &rect);
  });
  SDL_RenderPresent(renderer_);
}

}  // namespace pc::sdl
