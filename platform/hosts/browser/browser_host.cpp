#include "browser_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "dom_keys.h"
#include "dom_text.h"
#include "letterbox.h"
#include "pointer_cells.h"
#include "screen_image.h"
#include "virtual_clock.h"

namespace pc::browser {
namespace {

// The page's side of the host (page.js): yields, frames, sound, files.
EM_ASYNC_JS(void, page_sleep, (double milliseconds), { await PCPAGE.sleep(milliseconds); });
// `word`: the program reads a typed word, for which a phone opens its keyboard.
EM_ASYNC_JS(void, page_wait_for_input, (int word), { await PCPAGE.waitForInput(word !== 0); });
EM_ASYNC_JS(void, page_wait_for_grant, (), { await PCPAGE.waitForGrant(); });
EM_ASYNC_JS(void, page_finish, (int status), { await PCPAGE.finish(status); });
EM_ASYNC_JS(int, page_keep_file, (const char* path), { return await PCPAGE.keepFile(UTF8ToString(path)); });
EM_JS(void, page_request_frame, (), { PCPAGE.requestFrame(); });
// `text_changed`: the text screen's text may differ from the last frame's.
EM_JS(void, page_put_frame, (const void* rgba, int width, int height, int text_changed),
      { PCPAGE.putFrame(rgba, width, height, Boolean(text_changed)); });
EM_JS(void, page_tone, (unsigned frequency_hz), { PCPAGE.tone(frequency_hz); });
EM_JS(void, page_show_pace, (const char* text), { PCPAGE.showPace(UTF8ToString(text)); });
EM_JS(void, page_screenshot, (), { PCPAGE.screenshot(); });
EM_JS(double, page_now_ms, (), { return performance.now(); });

// A frame of the display; the program gives the page the thread back at
// least this often even when it has no reason to sleep.
constexpr double kFrameSeconds = 1.0 / 60;

// 0x00RRGGBB to the bytes R, G, B, A that a canvas's image data holds.
std::uint32_t to_rgba(std::uint32_t rgb) {
  return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

}  // namespace

BrowserHost::BrowserHost(const hostlib::HostOptions& options, bool virtual_clock)
    : options_(options),
      virtual_clock_(virtual_clock),
      start_ms_(page_now_ms()),
      loop_(*this, options.polls_per_second, options.unthrottled, options.program_polls_per_second) {
  loop_.set_frame_seconds(kFrameSeconds);
}

double BrowserHost::now_s() { return (page_now_ms() - start_ms_) / 1000; }

void BrowserHost::poll() {
  ++polls_run_;
  if (virtual_clock_) {
    virtual_us_ += 1e6 / loop_.pacer().polls_per_second();
    while (allowance_ <= 0) {
      request_frame_if_pending();
      state_ = State::waiting_for_grant;
      page_wait_for_grant();
      state_ = State::running;
    }
    --allowance_;
    return;
  }
  loop_.poll();
}

void BrowserHost::frame(double) { yield_for(0); }

void BrowserHost::sleep_until(double deadline) { yield_for(std::max(0.0, deadline - now_s())); }

// The page has the thread while it sleeps: it presents and hands in input.
void BrowserHost::yield_for(double seconds) {
  request_frame_if_pending();
  page_sleep(seconds * 1000);
  loop_.frame_given(now_s());
}

// On the virtual clock the page grants polls instead; the loop is not run.
void BrowserHost::mouse_poll() {
  if (!virtual_clock_) {
    loop_.mouse_poll();
    return;
  }
  // The page's clock is a call into JavaScript: read only when a release
  // is held back, as the host loop does.
  if (loop_.buttons().holding()) loop_.buttons().release_held(now_s());
  request_frame_if_pending();
}

void BrowserHost::wait_for_input() { loop_.wait_for_input(); }

void BrowserHost::wait_for_key() {
  request_frame_if_pending();
  if (key_available()) return;
  if (virtual_clock_) allowance_ = 0;
  state_ = State::waiting_for_key;
  page_wait_for_input(reading_word() ? 1 : 0);
  state_ = State::running;
}

std::uint32_t BrowserHost::millis() {
  if (virtual_clock_) return static_cast<std::uint32_t>(static_cast<std::uint64_t>(virtual_us_ / 1000.0));
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(page_now_ms() - start_ms_));
}

long BrowserHost::time_of_day() {
  if (virtual_clock_) return hostlib::kVirtualStartTimeOfDay + static_cast<long>(virtual_us_ / 1e6);
  return static_cast<long>(std::time(nullptr));
}

void BrowserHost::speaker(unsigned frequency_hz) {
  if (!options_.mute) page_tone(frequency_hz);
}

void BrowserHost::shutdown(int status) {
  state_ = State::ended;
  present();
  page_finish(status);
}

bool BrowserHost::keep_file(const char* path) { return page_keep_file(path) != 0; }

std::optional<hostlib::DosKey> BrowserHost::key_down(const std::string& code, const std::string& key,
                                                     unsigned modifiers) {
  const KeyDecision decision = decide_dom_key(code, key, modifiers);
  if (decision.has_key) {
    // A held key repeats at the browser's rate, which stands in for the
    // keyboard's typematic repeat.
    push_key(decision.key.character, decision.key.scan_code);
    return decision.key;
  }
  if (modifiers & kRepeat) return std::nullopt;
  switch (decision.action) {
    case HostAction::screenshot:
      page_screenshot();
      break;
    case HostAction::pace_slower:
      loop_.pacer().slower();
      show_pace();
      break;
    case HostAction::pace_faster:
      loop_.pacer().faster();
      show_pace();
      break;
    default:
      break;  // the window's own hotkeys are not offered here
  }
  return std::nullopt;
}

int BrowserHost::type_text(const std::string& text) {
  const std::vector<hostlib::DosKey> keys = text_keys(text);
  for (const hostlib::DosKey& key : keys) push_key(key.character, key.scan_code);
  return static_cast<int>(keys.size());
}

void BrowserHost::show_pace() {
  const hostlib::Pacer& pacer = loop_.pacer();
  std::string text = pacer.describe();
  if (text.empty()) text = "pace x1 (" + std::to_string(pacer.polls_per_second()) + " polls/s)";
  page_show_pace(text.c_str());
}

// Positions follow the pointer over the canvas. Once the program has set
// the position itself (a browser cannot move the system pointer there), the
// arrow moves by the pointer's movements from where the program put it,
// until the pointer leaves the canvas and comes back.
void BrowserHost::pointer_move(double x, double y, double width, double height, bool relative) {
  const std::uint64_t warps = mouse_warp_generation();
  if (warps != seen_warps_) {
    seen_warps_ = warps;
    relative_pointer_ = true;
  }
  if (!relative) relative_pointer_ = false;
  // CSS pixels come in fractions; the mapping is done on a grid a
  // sixteenth of a CSS pixel fine, so a pixel of the mode is hit where it
  // is drawn however the canvas is scaled.
  constexpr double kFine = 16;
  const hostlib::Box box{0, 0, std::max(1, static_cast<int>(std::lround(width * kFine))),
                         std::max(1, static_cast<int>(std::lround(height * kFine)))};
  const MouseView now = mouse();
  const hostlib::Point grid{now.grid_width, now.grid_height};
  hostlib::Point cell{};
  if (relative_pointer_) {
    // Sub-cell movements add up instead of being lost at slow speeds.
    pointer_rest_x_ += (x - pointer_last_x_) * kFine * grid.x / box.width;
    pointer_rest_y_ += (y - pointer_last_y_) * kFine * grid.y / box.height;
    const int step_x = static_cast<int>(pointer_rest_x_), step_y = static_cast<int>(pointer_rest_y_);
    pointer_rest_x_ -= step_x;
    pointer_rest_y_ -= step_y;
    cell = {std::clamp(now.x + step_x, 0, grid.x - 1), std::clamp(now.y + step_y, 0, grid.y - 1)};
  } else {
    pointer_rest_x_ = pointer_rest_y_ = 0;
    const hostlib::Point fine{static_cast<int>(std::floor(x * kFine)), static_cast<int>(std::floor(y * kFine))};
    cell = hostlib::window_to_grid(fine, box, grid.x, grid.y);
  }
  pointer_last_x_ = x;
  pointer_last_y_ = y;
  if (cell.x != now.x || cell.y != now.y) set_mouse_position(cell.x, cell.y);
  request_frame_if_pending();
}

void BrowserHost::pointer_button(unsigned bit, bool down) {
  if (down) loop_.buttons().press(bit, now_s());
  else loop_.buttons().release(bit, now_s());
}

void BrowserHost::focus_lost() { loop_.buttons().clear(); }

void BrowserHost::grant_polls(long count) { allowance_ += count; }

bool BrowserHost::frame_pending() const {
  if (screen_generation() != shown_generation_) return true;
  const MouseView pointer = mouse();
  return pointer.pointer_visible != shown_mouse_.pointer_visible ||
         (pointer.pointer_visible && (pointer.x != shown_mouse_.x || pointer.y != shown_mouse_.y));
}

void BrowserHost::request_frame_if_pending() {
  if (frame_requested_ || !frame_pending()) return;
  frame_requested_ = true;
  page_request_frame();
}

void BrowserHost::present() {
  frame_requested_ = false;
  if (!frame_pending()) return;
  const ScreenView view = screen();
  bool text_changed = false;
  if (screen_generation() != shown_generation_) {
    shown_generation_ = screen_generation();
    render_rgba(view, picture_);
    // The page reads the text out for screen readers only then: a text
    // screen that changed, or the first graphics screen after one.
    const bool text = view.kind == ScreenKind::Text;
    text_changed = text || text_shown_;
    text_shown_ = text;
  }
  const int width = hostlib::image_width(view), height = hostlib::image_height(view);
  const MouseView pointer = mouse();
  shown_mouse_ = pointer;
  arrow_shown_ = pointer.present && pointer.pointer_visible;
  if (!arrow_shown_) {
    page_put_frame(picture_.data(), width, height, text_changed ? 1 : 0);
    return;
  }
  // The arrow in the mode's pixels, as the driver drew it.
  frame_ = picture_;
  const int left = pointer.x * width / pointer.grid_width, top = pointer.y * height / pointer.grid_height;
  arrow_left_ = left;
  arrow_top_ = top;
  // The frame is the picture at its own size: each cell is one pixel.
  hostlib::for_each_pointer_cell(hostlib::Box{0, 0, width, height}, width, height, {left, top},
                                 [this, width](const hostlib::Box& cell, std::uint32_t colour) {
                                   frame_[static_cast<std::size_t>(cell.y) * width + cell.x] = to_rgba(colour);
                                 });
  page_put_frame(frame_.data(), width, height, text_changed ? 1 : 0);
}

bool BrowserHost::shown_arrow(int& left, int& top) const {
  left = arrow_left_;
  top = arrow_top_;
  return arrow_shown_;
}

// The screen as the canvas's RGBA bytes. A graphics mode takes one pass
// through its palette: presenting every frame of a drawing program is most
// of what the page costs.
void BrowserHost::render_rgba(const ScreenView& view, std::vector<std::uint32_t>& rgba) {
  if (view.kind == ScreenKind::Text || !view.pixels) {
    hostlib::render_screen(view, rgba);
    std::transform(rgba.begin(), rgba.end(), rgba.begin(), to_rgba);
    return;
  }
  std::uint32_t palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = to_rgba(view.rgb[i]);
  rgba.resize(static_cast<std::size_t>(view.width) * view.height);
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = palette[view.pixels[i]];
}

const std::vector<std::uint32_t>& BrowserHost::screenshot(int& width, int& height) {
  const ScreenView view = screen();
  render_rgba(view, shot_);
  width = hostlib::image_width(view);
  height = hostlib::image_height(view);
  return shot_;
}

}  // namespace pc::browser
