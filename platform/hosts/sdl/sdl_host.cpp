#include "sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "button_hold.h"
#include "key_map.h"
#include "letterbox.h"
#include "pacer.h"
#include "sdl_drivers.h"
#include "screen_png.h"
#include "screen_image.h"
#include "square_wave.h"

namespace pc::sdl {
using namespace pc::hostlib;
namespace {

constexpr double kNoteSeconds = 3.0;
// A waiting program wakes this often even with no events; waking costs
// nothing measurable and keeps title notes expiring on time.
constexpr int kIdleWakeMs = 500;
constexpr int kMouseStride = 4;

constexpr int kAudioRate = 48000;
constexpr std::int16_t kAudioAmplitude = 5000;  // about -16 dB: audible, not harsh
constexpr double kAudioRampSeconds = 0.003;

double cpu_seconds(clockid_t clock) {
  timespec time{};
  clock_gettime(clock, &time);
  return static_cast<double>(time.tv_sec) + time.tv_nsec * 1e-9;
}

// True when the current OpenGL context is drawn by the processor (Mesa's
// llvmpipe and softpipe, as under Xvfb or in a virtual machine).
bool opengl_is_software() {
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  if (!SDL_GL_GetCurrentContext()) return false;
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get_string) return false;
  const auto* name = reinterpret_cast<const char*>(get_string(kGlRenderer));
  if (!name) return false;
  const std::string renderer = name;
  for (const char* software : {"llvmpipe", "softpipe", "Software", "swrast"}) {
    if (renderer.find(software) != std::string::npos) return true;
  }
  return false;
}

// A graphics card's renderer, or null where there is none or OpenGL is
// drawn by the processor: then presenting on the processor ourselves is
// cheaper. An SDL_RENDER_DRIVER set by the user is taken as it is.
SDL_Renderer* create_accelerated_renderer(SDL_Window* window) {
  const bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (renderer && !chosen) {
    SDL_RendererInfo info{};
    const bool gl = SDL_GetRendererInfo(renderer, &info) == 0 &&
                    std::string(info.name).rfind("opengl", 0) == 0;
    if (gl && opengl_is_software()) {
      SDL_DestroyRenderer(renderer);
      renderer = nullptr;
    }
  }
  if (!renderer && chosen) renderer = SDL_CreateRenderer(window, -1, 0);
  return renderer;
}

// The window's own pixels, when they are 32-bit 0x00RRGGBB as our picture
// is, so frames are scaled straight into them.
bool window_surface_usable(SDL_Window* window) {
  const SDL_Surface* surface = SDL_GetWindowSurface(window);
  return surface && surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0xFF0000 &&
         surface->format->Gmask == 0x00FF00 && surface->format->Bmask == 0x0000FF;
}

}  // namespace

struct SdlHost::Impl {
  explicit Impl(const HostOptions& asked) : options(asked), pacer(asked.polls_per_second) {
    while (options.unthrottled && !pacer.unthrottled()) pacer.faster();
  }

  HostOptions options;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* screen_texture = nullptr;
  int texture_width = 0, texture_height = 0;
  SDL_Texture* intermediate = nullptr;
  int intermediate_width = 0, intermediate_height = 0;
  bool intermediate_current = false;
  bool targets_usable = true;
  bool software = false;  // scaling on the processor: nearest-neighbour only
  SDL_Texture* pointer_texture = nullptr;
  std::vector<std::uint32_t> picture;
  // The mouse view's grid for the mode now shown, taken at each upload.
  int grid_width = 1, grid_height = 1;

  std::uint64_t shown_generation = ~std::uint64_t{0};
  MouseView shown_mouse{};
  bool needs_redraw = true;

  std::uint64_t counter_start = 0;
  double counter_seconds = 1;
  Uint64 ticks_start = 0;
  Pacer pacer;
  int poll_countdown = 1;
  std::uint64_t polls_since_check = 0;
  int mouse_countdown = kMouseStride;
  double frame_seconds = 1.0 / 60;
  double next_frame_s = 0;

  KeyboardInput keyboard;
  ButtonHold buttons;
  std::uint64_t seen_warps = 0;
  bool closing = false;
  bool left_to_exit = false;  // the window is hidden, not destroyed: see close()

  std::string shown_title;
  std::string note;
  double note_until_s = 0;

  SDL_AudioDeviceID audio = 0;
  bool audio_tried = false;
  std::atomic<unsigned> tone_hz{0};
  std::unique_ptr<SquareWave> wave;

  bool stats = std::getenv("PC_SDL_STATS") != nullptr;
  std::string renderer_name = "?";
  std::uint64_t frames = 0;
  double presenting_s = 0;      // wall time
  double presenting_cpu_s = 0;  // this thread's processor time
  double interval_start_s = 0;
  double interval_process_cpu_s = 0;
  double interval_presenting_cpu_s = 0;
  int interval_frames = 0;

  double now_s() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - counter_start) * counter_seconds;
  }

  bool open(std::string& error);
  void close();
  void check(double now);
  void service(double now);
  void sleep_until(double deadline);
  bool frame_pending() const;
  void handle(const SDL_Event& event);
  void handle_key(const SDL_KeyboardEvent& key);
  void move_mouse(int window_x, int window_y);
  void release_held_buttons(double now) {
    const unsigned before = buttons.buttons();
    const unsigned after = buttons.update(mouse_reads(), now);
    if (after != before) set_mouse_buttons(after);
  }
  void follow_program_pointer();
  void present_if_needed();
  void record_frame(double start, double start_cpu);
  void upload_screen();
  void draw();
  bool ensure_intermediate(int width, int height);
  void make_pointer_texture();
  void finish_open();
  void draw_to_surface();
  void update_title(double now);
  void take_screenshot(double now);
  void start_audio();
  static void audio_callback(void* self, Uint8* stream, int length);
};

bool SdlHost::Impl::open(std::string& error) {
  counter_start = SDL_GetPerformanceCounter();
  counter_seconds = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
  ticks_start = SDL_GetTicks64();
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The window's own pixels go to the X server through shared memory; left
  // to itself SDL would pass them through OpenGL, which costs twice as much
  // where OpenGL is itself drawn by the processor.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  choose_video_drivers();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  // With no display SDL falls back to drivers without a screen, where the
  // program would run unseen and wait for keys nobody can press. Only
  // someone who asks for them by name gets them.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
    error = "no display to show it on (DISPLAY or WAYLAND_DISPLAY is not set)";
    return false;
  }
  SDL_Rect usable{0, 0, 1280, 960};
  SDL_GetDisplayUsableBounds(0, &usable);
  // Programs start on the text screen, 640 pixels wide.
  Point size = initial_window_size(kCellWidth * 80, usable.w, usable.h);
  // --scale N: N times the 4:3 picture of that 640-pixel-wide screen.
  if (options.scale > 0) size = Point{640 * options.scale, 480 * options.scale};
  window = SDL_CreateWindow(options.program_name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            size.x, size.y, SDL_WINDOW_RESIZABLE);
  if (!window) {
    error = SDL_GetError();
    return false;
  }
  shown_title = options.program_name;
  // --fullscreen: as Alt+Enter would switch it, once the window is there.
  if (options.fullscreen) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  renderer = create_accelerated_renderer(window);
  if (!renderer && window_surface_usable(window)) {
    // Without a graphics card: nearest-neighbour scaling straight into the
    // window's pixels, which X receives through shared memory. One pass
    // over the frame instead of the software renderer's three.
    renderer_name = "window surface";
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    finish_open();
    return true;
  }
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    error = SDL_GetError();
    return false;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) == 0) {
    targets_usable = info.flags & SDL_RENDERER_TARGETTEXTURE;
    software = info.flags & SDL_RENDERER_SOFTWARE;
    renderer_name = info.name;
  }
  make_pointer_texture();
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  finish_open();
  return true;
}

void SdlHost::Impl::finish_open() {
  SDL_DisplayMode display{};
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &display) == 0 &&
      display.refresh_rate > 0) {
    frame_seconds = 1.0 / std::clamp(display.refresh_rate, 50, 120);
  }
}

void SdlHost::Impl::close() {
  if (audio) SDL_CloseAudioDevice(audio);
  audio = 0;
  for (SDL_Texture** texture : {&screen_texture, &intermediate, &pointer_texture}) {
    if (*texture) SDL_DestroyTexture(*texture);
    *texture = nullptr;
  }
  if (renderer) SDL_DestroyRenderer(renderer);
  renderer = nullptr;
  if (window) {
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
    SDL_HideWindow(window);
    window = nullptr;
    left_to_exit = true;
  }
  if (!left_to_exit) SDL_Quit();
}

// A clock check: pace the keyboard polls, then see whether a frame is due.
void SdlHost::Impl::check(double now) {
  const double sleep_s = pacer.check(now, polls_since_check);
  polls_since_check = 0;
  poll_countdown = pacer.stride();
  if (sleep_s > 0) {
    sleep_until(now + sleep_s);
    return;
  }
  if (now >= next_frame_s) service(now);
}

// Takes the events and presents, at most once a frame.
void SdlHost::Impl::service(double now) {
  next_frame_s += frame_seconds;
  if (next_frame_s < now) next_frame_s = now + frame_seconds;
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
  if (buttons.holding()) release_held_buttons(now);
  follow_program_pointer();
  update_title(now);
  present_if_needed();
}

// The program is ahead of its pace: sleep on events until the deadline.
// What it drew just before is shown at the next frame, not only when it
// wakes: at a crawl of a poll a second that would be a second late.
void SdlHost::Impl::sleep_until(double deadline) {
  double now = now_s();
  if (now >= next_frame_s) service(now);
  while (!closing) {
    now = now_s();
    const int wait_ms = static_cast<int>((deadline - now) * 1000);
    if (wait_ms < 1) break;
    const bool frame_due_first = frame_pending() && next_frame_s < deadline;
    const int frame_ms =
        frame_due_first ? std::max(static_cast<int>((next_frame_s - now) * 1000) + 1, 0) : wait_ms;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, std::min(wait_ms, frame_ms))) handle(event);
    now = now_s();
    if (now >= next_frame_s) service(now);
  }
}

bool SdlHost::Impl::frame_pending() const {
  if (needs_redraw || screen_generation() != shown_generation) return true;
  const MouseView pointer = mouse();
  return pointer.pointer_visible != shown_mouse.pointer_visible ||
         (pointer.pointer_visible && (pointer.x != shown_mouse.x || pointer.y != shown_mouse.y));
}

void SdlHost::Impl::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closing = true;
      request_close();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closing = true;
          request_close();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (buttons.buttons()) set_mouse_buttons(buttons.clear());
          needs_redraw = true;
          break;
        default:
          // Exposed, resized, restored, moved: draw again.
          needs_redraw = true;
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      intermediate_current = false;
      shown_generation = ~std::uint64_t{0};
      needs_redraw = true;
      break;
    case SDL_KEYDOWN:
      handle_key(event.key);
      break;
    case SDL_TEXTINPUT:
      for (const DosKey& typed : keyboard.text(event.text.text)) push_key(typed.character, typed.scan_code);
      break;
    case SDL_MOUSEMOTION:
      move_mouse(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      move_mouse(event.button.x, event.button.y);
      unsigned bit = 0;
      if (event.button.button == SDL_BUTTON_LEFT) bit = 1;
      if (event.button.button == SDL_BUTTON_RIGHT) bit = 2;
      if (!bit) break;
      const unsigned before = buttons.buttons();
      const unsigned after = event.type == SDL_MOUSEBUTTONDOWN
                                 ? buttons.press(bit, mouse_reads(), now_s())
                                 : buttons.release(bit, mouse_reads(), now_s());
      if (after != before) set_mouse_buttons(after);
      break;
    }
    default:
      break;
  }
}

void SdlHost::Impl::handle_key(const SDL_KeyboardEvent& key) {
  const KeyDecision decision = keyboard.key_down(key.keysym);
  if (decision.has_key) {
    // Held keys repeat at the desktop's rate, which stands in for the
    // keyboard's typematic repeat.
    push_key(decision.key.character, decision.key.scan_code);
    return;
  }
  if (key.repeat || decision.action == HostAction::none) return;
  const double now = now_s();
  switch (decision.action) {
    case HostAction::toggle_fullscreen: {
      const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
      SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      needs_redraw = true;
      break;
    }
    case HostAction::screenshot:
      take_screenshot(now);
      break;
    case HostAction::pace_slower:
      pacer.slower();
      break;
    case HostAction::pace_faster:
      pacer.faster();
      break;
    case HostAction::none:
      break;
  }
  update_title(now);
}

void SdlHost::Impl::move_mouse(int window_x, int window_y) {
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const MouseView now = mouse();
  const Point cell =
      window_to_grid({window_x, window_y}, letterbox(width, height), now.grid_width, now.grid_height);
  if (cell.x != now.x || cell.y != now.y) set_mouse_position(cell.x, cell.y);
}

// Mouse function 4 moved the pointer: the desktop's pointer goes there too,
// or the next movement would make it jump back.
void SdlHost::Impl::follow_program_pointer() {
  const std::uint64_t warps = mouse_warp_generation();
  if (warps == seen_warps) return;
  seen_warps = warps;
  if (SDL_GetMouseFocus() != window) return;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const MouseView pointer = mouse();
  const Point target = grid_to_window({pointer.x, pointer.y}, letterbox(width, height),
                                      pointer.grid_width, pointer.grid_height);
  SDL_WarpMouseInWindow(window, target.x, target.y);
}

void SdlHost::Impl::present_if_needed() {
  if (!window) return;
  if (!frame_pending()) return;
  const MouseView pointer = mouse();
  const bool screen_changed = screen_generation() != shown_generation;
  const double start = stats ? now_s() : 0;
  const double start_cpu = stats ? cpu_seconds(CLOCK_THREAD_CPUTIME_ID) : 0;
  if (screen_changed) upload_screen();
  shown_mouse = pointer;
  draw();
  needs_redraw = false;
  if (stats) record_frame(start, start_cpu);
}

// Totals for the whole run, and a line a second while frames are shown:
// what a program drawing flat out costs to present, free of start-up.
void SdlHost::Impl::record_frame(double start, double start_cpu) {
  const double now = now_s();
  const double cpu = cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - start_cpu;
  presenting_s += now - start;
  presenting_cpu_s += cpu;
  ++frames;
  ++interval_frames;
  interval_presenting_cpu_s += cpu;
  if (now - interval_start_s < 1.0) return;
  const double process_cpu = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
  std::fprintf(stderr, "sdl host second: %d frames in %.3f s; presenting %.4f s of %.4f s processor time\n",
               interval_frames, now - interval_start_s, interval_presenting_cpu_s,
               process_cpu - interval_process_cpu_s);
  interval_start_s = now;
  interval_process_cpu_s = process_cpu;
  interval_frames = 0;
  interval_presenting_cpu_s = 0;
}

// The screen changed: convert it to colours (the palette applies only
// here) and hand it to the renderer.
void SdlHost::Impl::upload_screen() {
  shown_generation = screen_generation();
  const ScreenView view = screen();
  const MouseView pointer = mouse();
  grid_width = pointer.grid_width;
  grid_height = pointer.grid_height;
  render_screen(view, picture);
  const int width = image_width(view);
  const int height = image_height(view);
  if (!renderer) {
    texture_width = width;
    texture_height = height;
    return;
  }
  if (!screen_texture || width != texture_width || height != texture_height) {
    if (screen_texture) SDL_DestroyTexture(screen_texture);
    screen_texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                       SDL_TEXTUREACCESS_STREAMING, width, height);
    texture_width = width;
    texture_height = height;
  }
  if (screen_texture) {
    SDL_UpdateTexture(screen_texture, nullptr, picture.data(), width * 4);
  }
  intermediate_current = false;
}

bool SdlHost::Impl::ensure_intermediate(int width, int height) {
  if (!targets_usable) return false;
  if (intermediate && width == intermediate_width && height == intermediate_height) return true;
  if (intermediate) SDL_DestroyTexture(intermediate);
  intermediate = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                   width, height);
  intermediate_width = width;
  intermediate_height = height;
  intermediate_current = false;
  if (!intermediate) {
    targets_usable = false;
    return false;
  }
  SDL_SetTextureScaleMode(intermediate, SDL_ScaleModeLinear);
  return true;
}

void SdlHost::Impl::draw() {
  if (!renderer) {
    draw_to_surface();
    return;
  }
  int output_width = 0, output_height = 0;
  SDL_GetRendererOutputSize(renderer, &output_width, &output_height);
  const Box box = letterbox(output_width, output_height);
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  if (screen_texture) {
    const SDL_Rect target{box.x, box.y, box.width, box.height};
    const ScalePlan plan = plan_scaling(texture_width, texture_height, box);
    if (plan.direct || software) {
      // On the processor a second pass through an intermediate would cost
      // more than all the rest of presenting: plain nearest-neighbour.
      SDL_SetTextureScaleMode(screen_texture, SDL_ScaleModeNearest);
      SDL_RenderCopy(renderer, screen_texture, nullptr, &target);
    } else if (ensure_intermediate(plan.intermediate_width, plan.intermediate_height)) {
      if (!intermediate_current) {
        SDL_SetRenderTarget(renderer, intermediate);
        SDL_SetTextureScaleMode(screen_texture, SDL_ScaleModeNearest);
        SDL_RenderCopy(renderer, screen_texture, nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
        intermediate_current = true;
      }
      SDL_RenderCopy(renderer, intermediate, nullptr, &target);
    } else {
      // No render targets: smooth scaling alone is the next best thing.
      SDL_SetTextureScaleMode(screen_texture, SDL_ScaleModeLinear);
      SDL_RenderCopy(renderer, screen_texture, nullptr, &target);
    }
    if (shown_mouse.present && shown_mouse.pointer_visible && pointer_texture) {
      // The pointer is drawn in the mode's pixels, as the driver drew it.
      const double pixel_w = static_cast<double>(box.width) / texture_width;
      const double pixel_h = static_cast<double>(box.height) / texture_height;
      const int picture_x = shown_mouse.x * texture_width / grid_width;
      const int picture_y = shown_mouse.y * texture_height / grid_height;
      const SDL_Rect where{box.x + static_cast<int>(picture_x * pixel_w),
                           box.y + static_cast<int>(picture_y * pixel_h),
                           static_cast<int>(kPointerWidth * pixel_w + 0.5),
                           static_cast<int>(kPointerHeight * pixel_h + 0.5)};
      SDL_RenderCopy(renderer, pointer_texture, nullptr, &where);
    }
  }
  SDL_RenderPresent(renderer);
}

void SdlHost::Impl::draw_to_surface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface || picture.empty()) return;
  const Box box = letterbox(surface->w, surface->h);
  SDL_SetClipRect(surface, nullptr);
  const SDL_Rect bars[] = {
      {0, 0, surface->w, box.y},
      {0, box.y + box.height, surface->w, surface->h - box.y - box.height},
      {0, box.y, box.x, box.height},
      {box.x + box.width, box.y, surface->w - box.x - box.width, box.height},
  };
  SDL_FillRects(surface, bars, 4, 0);
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  scale_nearest(picture.data(), texture_width, texture_height,
                static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4, box);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (shown_mouse.present && shown_mouse.pointer_visible) {
    // The arrow in the mode's pixels: each of its pixels covers the same
    // window pixels as the picture's pixel under it.
    const SDL_Rect clip{box.x, box.y, box.width, box.height};
    SDL_SetClipRect(surface, &clip);
    const int picture_x = shown_mouse.x * texture_width / grid_width;
    const int picture_y = shown_mouse.y * texture_height / grid_height;
    auto edge = [](int index, int start, int length, int cells) {
      return start + static_cast<int>(static_cast<long>(index) * length / cells);
    };
    for (int y = 0; y < kPointerHeight; ++y) {
      const int top = edge(picture_y + y, box.y, box.height, texture_height);
      const int bottom = edge(picture_y + y + 1, box.y, box.height, texture_height);
      for (int x = 0; x < kPointerWidth; ++x) {
        const char c = kPointerShape[y][x];
        if (c == ' ') continue;
        const int left = edge(picture_x + x, box.x, box.width, texture_width);
        const int right = edge(picture_x + x + 1, box.x, box.width, texture_width);
        const SDL_Rect cell{left, top, std::max(right - left, 1), std::max(bottom - top, 1)};
        SDL_FillRect(surface, &cell, c == '#' ? 0x000000u : 0xFFFFFFu);
      }
    }
    SDL_SetClipRect(surface, nullptr);
  }
  SDL_UpdateWindowSurface(window);
}

void SdlHost::Impl::make_pointer_texture() {
  std::vector<std::uint32_t> pixels(kPointerWidth * kPointerHeight, 0);
  for (int y = 0; y < kPointerHeight; ++y) {
    for (int x = 0; x < kPointerWidth; ++x) {
      const char c = kPointerShape[y][x];
      if (c == '#') pixels[y * kPointerWidth + x] = 0xFF000000u;
      if (c == 'o') pixels[y * kPointerWidth + x] = 0xFFFFFFFFu;
    }
  }
  pointer_texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                      kPointerWidth, kPointerHeight);
  if (!pointer_texture) return;
  SDL_UpdateTexture(pointer_texture, nullptr, pixels.data(), kPointerWidth * 4);
  SDL_SetTextureBlendMode(pointer_texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(pointer_texture, SDL_ScaleModeNearest);
}

void SdlHost::Impl::update_title(double now) {
  if (!window) return;
  if (!note.empty() && now >= note_until_s) note.clear();
  std::string title = options.program_name;
  const std::string pace = pacer.describe();
  if (!pace.empty()) title += " - " + pace;
  if (!note.empty()) title += " - " + note;
  if (title != shown_title) {
    SDL_SetWindowTitle(window, title.c_str());
    shown_title = title;
  }
}

void SdlHost::Impl::take_screenshot(double now) {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  const std::string name = screenshot_name(options.program_name, local, [](const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
  });
  note = write_screen_png(screen(), name) ? "saved " + name : "could not write " + name;
  note_until_s = now + kNoteSeconds;
}

void SdlHost::Impl::audio_callback(void* self, Uint8* stream, int length) {
  auto* impl = static_cast<Impl*>(self);
  impl->wave->set_frequency(impl->tone_hz.load(std::memory_order_relaxed));
  impl->wave->render(reinterpret_cast<std::int16_t*>(stream),
                     length / static_cast<int>(sizeof(std::int16_t)));
}

// The sound card is opened at the first tone: programs that never sound
// never wake an audio thread. With no device the speaker stays silent.
void SdlHost::Impl::start_audio() {
  audio_tried = true;
  if (options.mute || !choose_audio_drivers() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec wanted{};
  wanted.freq = kAudioRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 512;
  wanted.callback = &Impl::audio_callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // The wave is made before the device exists: the callback may run at once.
  wave = std::make_unique<SquareWave>(kAudioRate, kAudioAmplitude, kAudioRampSeconds);
  audio = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!audio) return;
  if (obtained.freq != kAudioRate) {
    SDL_LockAudioDevice(audio);
    wave = std::make_unique<SquareWave>(obtained.freq, kAudioAmplitude, kAudioRampSeconds);
    SDL_UnlockAudioDevice(audio);
  }
  SDL_PauseAudioDevice(audio, 0);
}

SdlHost::SdlHost(const HostOptions& options) : impl_(std::make_unique<Impl>(options)) {}

SdlHost::~SdlHost() { impl_->close(); }

bool SdlHost::open(std::string& error) { return impl_->open(error); }

void SdlHost::poll() {
  ++impl_->polls_since_check;
  if (--impl_->poll_countdown > 0) return;
  impl_->check(impl_->now_s());
}

void SdlHost::mouse_poll() {
  Impl& impl = *impl_;
  if (impl.buttons.holding()) impl.release_held_buttons(impl.now_s());
  if (--impl.mouse_countdown > 0) return;
  impl.mouse_countdown = kMouseStride;
  const double now = impl.now_s();
  if (now >= impl.next_frame_s) impl.service(now);
}

void SdlHost::wait_for_input() {
  Impl& impl = *impl_;
  double now = impl.now_s();
  SDL_Event event;
  while (SDL_PollEvent(&event)) impl.handle(event);
  impl.follow_program_pointer();
  impl.update_title(now);
  impl.present_if_needed();
  if (impl.closing || key_available()) return;
  int timeout_ms = kIdleWakeMs;
  if (!impl.note.empty()) {
    timeout_ms = std::clamp(static_cast<int>((impl.note_until_s - now) * 1000) + 1, 1, kIdleWakeMs);
  }
  if (SDL_WaitEventTimeout(&event, timeout_ms)) {
    impl.handle(event);
    while (SDL_PollEvent(&event)) impl.handle(event);
  }
  now = impl.now_s();
  if (impl.buttons.holding()) impl.release_held_buttons(now);
  impl.follow_program_pointer();
  impl.update_title(now);
  impl.present_if_needed();
  // A blocking read is not running ahead of the pace.
  impl.pacer.restart(now);
  impl.next_frame_s = now;
}

std::uint32_t SdlHost::millis() {
  return static_cast<std::uint32_t>(SDL_GetTicks64() - impl_->ticks_start);
}

long SdlHost::time_of_day() { return static_cast<long>(std::time(nullptr)); }

void SdlHost::speaker(unsigned frequency_hz) {
  impl_->tone_hz.store(frequency_hz, std::memory_order_relaxed);
  if (frequency_hz != 0 && !impl_->audio_tried) impl_->start_audio();
}

void SdlHost::shutdown(int status) {
  (void)status;
  Impl& impl = *impl_;
  if (impl.stats) {
    // Figures for measuring the presenting cost: frames shown, and the
    // time spent presenting against the whole run and the process's
    // processor time.
    const double run_s = impl.now_s();
    const double process_cpu_s = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
    std::fprintf(stderr,
                 "sdl host (%s): %llu frames in %.2f s; presenting %.3f s of the run, "
                 "%.3f s of %.3f s processor time (%.1f%%)\n",
                 impl.renderer_name.c_str(), static_cast<unsigned long long>(impl.frames), run_s,
                 impl.presenting_s, impl.presenting_cpu_s, process_cpu_s,
                 process_cpu_s > 0 ? 100 * impl.presenting_cpu_s / process_cpu_s : 0.0);
  }
  impl.close();
}

}  // namespace pc::sdl
