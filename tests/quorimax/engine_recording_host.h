// A minimal host for engine tests: records what reaches the console and the
// exit status, and presses a key only after the program has polled a given
// number of times, so that a test can see it wait.
#pragma once

#include <functional>
#include <string>

#include "pc/host.h"

class RecordingHost : public pc::Host {
 public:
  explicit RecordingHost(int polls_before_key = 5, pc::Adapter adapter = pc::Adapter::VGA)
      : polls_before_key_(polls_before_key) {
    pc::attach_host(this, false);
    pc::set_adapter(adapter);
  }
  ~RecordingHost() override { pc::attach_host(nullptr, false); }

  // Runs a piece of the program as the machine runs a whole one.
  int Run(const std::function<void()>& body) {
    return pc::run_program([&] {
      body();
      return 0;
    });
  }

  void poll() override {
    if (++polls == polls_before_key_) pc::push_key('x', 0x2D);
  }
  void mouse_poll() override {}
  void wait_for_input() override { poll(); }
  std::uint32_t millis() override { return static_cast<std::uint32_t>(polls); }
  long time_of_day() override { return 0; }
  void speaker(unsigned) override {}
  void shutdown(int status) override { shutdown_status = status; }
  void console_output(const char* text, std::size_t length) override { output.append(text, length); }

  std::string output;
  int polls = 0;
  int shutdown_status = -1;

 private:
  int polls_before_key_;
};
