#include "sdl_host.h"

#include <algorithm>
#include <ctime>

#include "foreign_window.h"
#include "screenshot.h"

namespace pc::sdl {
namespace {

// A waiting program wakes this often even with no events; waking costs
// nothing measurable and keeps title notes expiring on time.
constexpr int kIdleWakeMs = 500;
// A window being dragged to a new size sends sizes all the way: the one it
// keeps for this long is the one kept.
constexpr double kSizeSettleSeconds = 0.5;

// The window's class of events a screensaver takes: its keys and pointer
// are the saver's.
bool saver_takes(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      return false;
    default:
      return true;
  }
}

}  // namespace

SdlHost::SdlHost(const hostlib::HostOptions& options, const Screensaver& screensaver, hostlib::SettingsFile* settings,
                 const hostlib::KeptSettings& kept)
    : options_(options),
      settings_(options.screensaver ? nullptr : settings),
      kept_(kept),
      saver_keys_(screensaver),
      loop_(*this, options.polls_per_second, options.unthrottled, options.program_polls_per_second),
      audio_(options.mute || options.screensaver),
      title_(options.title_place.empty() ? options.program_name
                                         : options.program_name + " (" + options.title_place + ")"),
      recording_(options.program_name, options.capture_dir) {}

SdlHost::~SdlHost() { close(); }

bool SdlHost::open(std::string& error) {
  counter_start_ = SDL_GetPerformanceCounter();
  counter_seconds_ = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
  ticks_start_ = SDL_GetTicks64();
  if (!video_.open(options_, error)) return false;
  loop_.set_frame_seconds(video_.frame_seconds());
  loop_.set_sleep_to_frames(true);
  events_.open(video_.window());
  if (!video_.foreign()) {
    SDL_GetWindowSize(video_.window(), &kept_size_.x, &kept_size_.y);
    seen_size_ = kept_size_;
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
  }
  return true;
}

void SdlHost::close() {
  if (closed_) return;
  closed_ = true;
  // The program's end and the window's close both come here: a recording
  // is finished so that it plays, and a new size is kept.
  recording_.finish(now_s());
  follow_window_size(now_s(), true);
  audio_.close();
  video_.close();
}

double SdlHost::now_s() {
  return static_cast<double>(SDL_GetPerformanceCounter() - counter_start_) * counter_seconds_;
}

// A frame: the events that have come, then the screen.
void SdlHost::frame(double now) {
  take_events();
  type_saver_keys(now);
  follow_window_size(now, false);
  present();
}

void SdlHost::type_saver_keys(double now) {
  if (!options_.screensaver) return;
  for (const hostlib::DosKey& key : saver_keys_.due(now)) push_key(key.character, key.scan_code);
}

void SdlHost::follow_window_size(double now, bool ending) {
  if (!settings_ || !video_.window() || video_.fullscreen()) return;
  hostlib::Point size{0, 0};
  SDL_GetWindowSize(video_.window(), &size.x, &size.y);
  if (size.x != seen_size_.x || size.y != seen_size_.y) {
    seen_size_ = size;
    seen_since_s_ = now;
  }
  if (seen_size_.x == kept_size_.x && seen_size_.y == kept_size_.y) return;
  if (!ending && now - seen_since_s_ < kSizeSettleSeconds) return;
  kept_size_ = seen_size_;
  kept_.window_width = seen_size_.x;
  kept_.window_height = seen_size_.y;
  keep_settings();
}

void SdlHost::keep_settings() {
  if (!settings_) return;
  std::string error;
  if (!settings_->save(kept_, error)) title_.note("could not keep the settings: " + error, now_s());
}

// The program is ahead of its pace: sleep until the deadline. Input ends
// the sleep, so that the program sees a key as soon as it next looks; what
// it drew just before is shown at the next frame, not only when it wakes:
// at a crawl of a poll a second that would be a second late.
void SdlHost::sleep_until(double deadline) {
  // A key the program has taken and answered on the screen is shown now,
  // not at the next frame: the answer follows the key within the
  // program's own reaction, and frames go on a whole interval after it.
  const double start = now_s();
  if (input_.keys_pushed() != keys_shown_ && !key_available() && video_.frame_pending()) {
    frame(start);
    loop_.frame_given(start);
  } else {
    loop_.frame_if_due(start);
  }
  while (!input_.closing()) {
    const double now = now_s();
    if (now >= deadline) break;
    double until = deadline;
    if (video_.frame_pending() && loop_.next_frame_s() < until) until = loop_.next_frame_s();
    const bool input = events_.wait(until - now) && take_events();
    loop_.frame_if_due(now_s());
    if (input) break;
  }
}

void SdlHost::wait_for_key() {
  take_events();
  if (options_.screensaver) {
    for (const hostlib::DosKey& key : saver_keys_.waiting(now_s())) push_key(key.character, key.scan_code);
  }
  follow_window_size(now_s(), false);
  present();
  if (input_.closing() || key_available()) return;
  const double now = now_s();
  int timeout_ms = kIdleWakeMs;
  if (title_.has_note()) {
    timeout_ms = std::clamp(static_cast<int>((title_.note_until() - now) * 1000) + 1, 1, kIdleWakeMs);
  }
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeout_ms)) {
    handle(event);
    take_events();
  }
}

// One pump reads what the desktop sent, and only when it sent something;
// SDL_PollEvent would pump again for every event.
bool SdlHost::take_events() {
  if (events_.pump_due(now_s())) SDL_PumpEvents();
  // A screensaver's window went away: whoever made it is done with it, so
  // the saver ends as if closed.
  if (video_.foreign() && foreign_window_gone() && !input_.closing()) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
  SDL_Event event;
  bool taken = false;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    handle(event);
    taken = true;
  }
  return taken;
}

void SdlHost::handle(const SDL_Event& event) {
  if (options_.screensaver && !saver_takes(event)) return;
  carry_out(input_.handle(event, now_s()));
}

void SdlHost::carry_out(HostAction action) {
  switch (action) {
    case HostAction::none:
      return;
    case HostAction::toggle_fullscreen:
      video_.toggle_fullscreen();
      kept_.fullscreen = video_.fullscreen();
      keep_settings();
      break;
    case HostAction::screenshot:
      title_.note(take_screenshot(options_.program_name, options_.capture_dir), now_s());
      break;
    case HostAction::record: {
      const std::string note = recording_.toggle(screen(), screen_generation(), now_s());
      if (!note.empty()) title_.note(note, now_s());
      break;
    }
    case HostAction::pace_slower:
    case HostAction::pace_faster:
      if (action == HostAction::pace_slower) {
        loop_.pacer().slower();
      } else {
        loop_.pacer().faster();
      }
      kept_.unthrottled = loop_.pacer().unthrottled();
      kept_.polls_per_second = loop_.pacer().polls_per_second();
      keep_settings();
      break;
    case HostAction::toggle_sound:
      audio_.set_muted(!audio_.muted());
      kept_.sound = !audio_.muted();
      title_.note(audio_.muted() ? "sound off" : "sound on", now_s());
      keep_settings();
      break;
  }
  if (!video_.foreign()) title_.update(video_.window(), state(now_s()), now_s());
}

std::string SdlHost::state(double now) const {
  std::string pace = loop_.pacer().describe();
  const std::string recording = recording_.status(now);
  if (pace.empty() || recording.empty()) return pace + recording;
  return pace + " - " + recording;
}

// The pointer follows the program, the title its notes, the window the screen.
void SdlHost::present() {
  input_.follow_program_pointer();
  const double now = now_s();
  if (!video_.foreign()) title_.update(video_.window(), state(now), now);
  // Each change shown is a frame of a recording, with the time it is shown.
  if (recording_.recording()) recording_.presented(screen(), screen_generation(), now);
  if (!video_.frame_pending()) return;
  // A key the program has taken is answered on the screen with this frame.
  const bool key_answered = input_.keys_pushed() != keys_shown_ && !key_available();
  stats_.begin();
  video_.present();
  stats_.end(now, loop_.polls(), loop_.pacer().unthrottled() ? 0 : loop_.pacer().polls_per_second());
  if (key_answered) {
    keys_shown_ = input_.keys_pushed();
    stats_.key_answered();
  }
}

void SdlHost::poll() { loop_.poll(); }

void SdlHost::mouse_poll() { loop_.mouse_poll(); }

void SdlHost::wait_for_input() { loop_.wait_for_input(); }

std::uint32_t SdlHost::millis() { return static_cast<std::uint32_t>(SDL_GetTicks64() - ticks_start_); }

long SdlHost::time_of_day() { return static_cast<long>(std::time(nullptr)); }

void SdlHost::speaker(unsigned frequency_hz) { audio_.sound(frequency_hz); }

void SdlHost::shutdown(int status) {
  (void)status;
  stats_.report(video_.renderer_name(), now_s());
  close();
}

}  // namespace pc::sdl
