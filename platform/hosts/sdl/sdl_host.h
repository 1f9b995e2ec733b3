// The desktop host: the emulated PC in one SDL2 window, with the speaker on
// the sound card.
//
// This wires the parts into the host library's loop: its frames take the
// desktop's events (input) and present the screen (video) when it changed;
// its sleeps and blocking reads wait on the desktop's events.
#pragma once

#include <string>

#include "host_loop.h"
#include "host_options.h"
#include "hotkey_recording.h"
#include "input.h"
#include "pc/host.h"
#include "present_stats.h"
#include "speaker_audio.h"
#include "video.h"
#include "window_title.h"

namespace pc::sdl {

class SdlHost final : public Host, private hostlib::HostLoop::Driver {
 public:
  explicit SdlHost(const hostlib::HostOptions& options);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Opens the window; false, with SDL's reason, when there is no display.
  bool open(std::string& error);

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

  void take_events();
  void handle(const SDL_Event& event);
  void carry_out(HostAction action);
  // What the title says the host is doing: the pace, a recording.
  std::string state(double now) const;
  void close();

  hostlib::HostOptions options_;
  Video video_;
  hostlib::HostLoop loop_;
  Input input_{video_, loop_.buttons()};
  SpeakerAudio audio_;
  WindowTitle title_;
  hostlib::HotkeyRecording recording_;
  PresentStats stats_;

  std::uint64_t counter_start_ = 0;
  double counter_seconds_ = 1;
  std::uint64_t ticks_start_ = 0;
  bool closed_ = false;
};

}  // namespace pc::sdl
