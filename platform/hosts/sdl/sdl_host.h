// The desktop host: the emulated PC in one SDL2 window, with the speaker on
// the sound card.
//
// This wires the parts: polls take the desktop's events (input) and present
// a frame (video) when one is due and the screen changed; the keyboard
// polls are also where the program is held to its pace. Blocking reads
// sleep on events.
#pragma once

#include <string>

#include "host_options.h"
#include "hotkey_recording.h"
#include "input.h"
#include "pacer.h"
#include "pc/host.h"
#include "present_stats.h"
#include "speaker_audio.h"
#include "video.h"
#include "window_title.h"

namespace pc::sdl {

class SdlHost final : public Host {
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
  double now_s() const;
  void check(double now);
  void service(double now);
  void sleep_until(double deadline);
  void take_events();
  void handle(const SDL_Event& event);
  void carry_out(HostAction action);
  void present();
  // What the title says the host is doing: the pace, a recording.
  std::string state(double now) const;
  void close();

  hostlib::HostOptions options_;
  Video video_;
  Input input_{video_};
  SpeakerAudio audio_;
  WindowTitle title_;
  hostlib::HotkeyRecording recording_;
  PresentStats stats_;
  hostlib::Pacer pacer_;

  std::uint64_t counter_start_ = 0;
  double counter_seconds_ = 1;
  std::uint64_t ticks_start_ = 0;
  int poll_countdown_ = 1;
  std::uint64_t polls_since_check_ = 0;
  int mouse_countdown_ = 1;
  double next_frame_s_ = 0;
  bool closed_ = false;
};

}  // namespace pc::sdl
