// The desktop host: the emulated PC in one SDL2 window, with the speaker on
// the sound card.
//
// Polls take the desktop's events and present a frame when one is due and
// the screen changed; the keyboard polls are also where the program is held
// to its pace. Blocking reads sleep on events.
#pragma once

#include <memory>
#include <string>

#include "host_options.h"
#include "pc/host.h"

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
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pc::sdl
