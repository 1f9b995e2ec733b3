// The desktop host: the emulated PC in one SDL2 window, with the speaker on
// the sound card.
//
// This wires the parts into the host library's loop: its frames take the
// desktop's events (input) and present the screen (video) when it changed;
// its sleeps and blocking reads wait on the desktop's events.
#pragma once

#include <string>

#include "host_loop.h"
#include "event_wait.h"
#include "host_options.h"
#include "hotkey_recording.h"
#include "input.h"
#include "kept_settings.h"
#include "pc/host.h"
#include "present_stats.h"
#include "screensaver_keys.h"
#include "speaker_audio.h"
#include "video.h"
#include "window_title.h"

namespace pc::sdl {

class SdlHost final : public Host, private hostlib::HostLoop::Driver {
 public:
  // Changes made in the window to the kept settings are written to
  // `settings` (none for a screensaver); `kept` is what it held at start.
  SdlHost(const hostlib::HostOptions& options, const Screensaver& screensaver,
          hostlib::SettingsFile* settings = nullptr, const hostlib::KeptSettings& kept = {});
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Opens the window; false, with the reason, when there is no display.
  bool open(std::string& error);
  // One line when the window could not be as large as asked, else empty.
  const std::string& size_note() const { return video_.size_note(); }

  void poll() override;
  void mouse_poll() override;
  void wait_for_input() override;
  std::uint32_t millis() override;
  long time_of_day() override;
  void speaker(unsigned frequency_hz) override;
  void shutdown(int status) override;

 private:
  // The loop's driver: frames of events and the screen, and waits on
  // events.
  double now_s() override;
  void frame(double now) override;
  void sleep_until(double deadline) override;
  void wait_for_key() override;
  void present_if_changed() override { present(); }
  // The pointer follows the program, the title its notes, the window the
  // screen.
  void present();

  // True when there were any.
  bool take_events();
  void handle(const SDL_Event& event);
  void carry_out(HostAction action);
  // A screensaver's program gets the keys its host types for it.
  void type_saver_keys(double now);
  // What changed in the window is kept for the next run: the window's
  // size once it has settled (or at the end), the rest at once.
  void follow_window_size(double now, bool ending);
  void keep_settings();
  // What the title says the host is doing: the pace, a recording.
  std::string state(double now) const;
  void close();

  hostlib::HostOptions options_;
  hostlib::SettingsFile* settings_;
  hostlib::KeptSettings kept_;
  hostlib::ScreensaverKeys saver_keys_;
  hostlib::Point kept_size_{0, 0};   // the window's size as kept (or as it opened)
  hostlib::Point seen_size_{0, 0};   // as it was last seen, since seen_since_s_
  double seen_since_s_ = 0;
  Video video_;
  hostlib::HostLoop loop_;
  Input input_{video_, loop_.buttons()};
  EventWait events_;
  SpeakerAudio audio_;
  WindowTitle title_;
  hostlib::HotkeyRecording recording_;
  PresentStats stats_;

  std::uint64_t counter_start_ = 0;
  double counter_seconds_ = 1;
  std::uint64_t ticks_start_ = 0;
  std::uint64_t keys_shown_ = 0;  // keys pushed that a frame has shown taken
  bool closed_ = false;
};

}  // namespace pc::sdl
