#include "sdl_host.h"

#include <algorithm>
#include <ctime>

#include "screenshot.h"

namespace pc::sdl {
namespace {

// A waiting program wakes this often even with no events; waking costs
// nothing measurable and keeps title notes expiring on time.
constexpr int kIdleWakeMs = 500;

}  // namespace

SdlHost::SdlHost(const hostlib::HostOptions& options)
    : options_(options),
      loop_(*this, options.polls_per_second, options.unthrottled),
      audio_(options.mute),
      title_(options.program_name),
      recording_(options.program_name) {}

SdlHost::~SdlHost() { close(); }

bool SdlHost::open(std::string& error) {
  counter_start_ = SDL_GetPerformanceCounter();
  counter_seconds_ = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
  ticks_start_ = SDL_GetTicks64();
  if (!video_.open(options_, error)) return false;
  loop_.set_frame_seconds(video_.frame_seconds());
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  return true;
}

void SdlHost::close() {
  if (closed_) return;
  closed_ = true;
  // The program's end and the window's close both come here: a recording
  // is finished so that it plays.
  recording_.finish(now_s());
  audio_.close();
  video_.close();
}

double SdlHost::now_s() {
  return static_cast<double>(SDL_GetPerformanceCounter() - counter_start_) * counter_seconds_;
}

// A frame: the events that have come, then the screen.
void SdlHost::frame(double) {
  take_events();
  present();
}

// The program is ahead of its pace: sleep on events until the deadline.
// What it drew just before is shown at the next frame, not only when it
// wakes: at a crawl of a poll a second that would be a second late.
void SdlHost::sleep_until(double deadline) {
  double now = now_s();
  loop_.frame_if_due(now);
  while (!input_.closing()) {
    now = now_s();
    const int wait_ms = static_cast<int>((deadline - now) * 1000);
    if (wait_ms < 1) break;
    const double next_frame_s = loop_.next_frame_s();
    const bool frame_due_first = video_.frame_pending() && next_frame_s < deadline;
    const int frame_ms =
        frame_due_first ? std::max(static_cast<int>((next_frame_s - now) * 1000) + 1, 0) : wait_ms;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, std::min(wait_ms, frame_ms))) handle(event);
    loop_.frame_if_due(now_s());
  }
}

void SdlHost::wait_for_key() {
  take_events();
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

void SdlHost::take_events() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
}

void SdlHost::handle(const SDL_Event& event) { carry_out(input_.handle(event, now_s())); }

void SdlHost::carry_out(HostAction action) {
  switch (action) {
    case HostAction::none:
      return;
    case HostAction::toggle_fullscreen:
      video_.toggle_fullscreen();
      break;
    case HostAction::screenshot:
      title_.note(take_screenshot(options_.program_name), now_s());
      break;
    case HostAction::record: {
      const std::string note = recording_.toggle(screen(), screen_generation(), now_s());
      if (!note.empty()) title_.note(note, now_s());
      break;
    }
    case HostAction::pace_slower:
      loop_.pacer().slower();
      break;
    case HostAction::pace_faster:
      loop_.pacer().faster();
      break;
  }
  title_.update(video_.window(), state(now_s()), now_s());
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
  title_.update(video_.window(), state(now), now);
  // Each change shown is a frame of a recording, with the time it is shown.
  if (recording_.recording()) recording_.presented(screen(), screen_generation(), now);
  if (!video_.frame_pending()) return;
  stats_.begin();
  video_.present();
  stats_.end(now);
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
