// The one in-process machine of the tests: the emulated PC on the headless
// host, attached for the object's lifetime, for tests that call a program's
// functions or the machine API directly. Whole programs run through
// headless_run.h instead.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "headless_host.h"
#include "pc/console.h"
#include "pc/host.h"
#include "pc/system.h"

namespace pc::testsupport {

// A script's end that never comes under a test: more virtual time than any
// test polls through, at any pace, so the host never closes the machine
// while a test still calls into it. Tests push the keys a blocking read
// needs beforehand.
inline constexpr const char* kEndlessWait = "wait 2000000000\n";

struct MachineOptions {
  std::optional<Adapter> adapter;  // none: what the script's adapter line says (VGA without one)
  bool mouse = true;               // false: no mouse, whatever the script says
  int polls_per_second = 1000;     // unless the script sets a pace
};

class TestMachine {
 public:
  explicit TestMachine(const std::string& script = kEndlessWait, const MachineOptions& options = {}) {
    restart(script, options);
  }
  ~TestMachine() { attach_host(nullptr); }
  TestMachine(const TestMachine&) = delete;
  TestMachine& operator=(const TestMachine&) = delete;

  // A fresh machine under a new script: the host and every device reset.
  void restart(const std::string& script, const MachineOptions& options = {}) {
    auto next = std::make_unique<HeadlessHost>(script, options.polls_per_second);
    attach_host(next.get(), options.mouse && next->mouse_present());
    set_adapter(options.adapter.value_or(next->adapter()));
    host_ = std::move(next);
  }

  HeadlessHost& host() { return *host_; }

  // Detaches and ends the host (closing its speaker log and recording)
  // before the test's own members go; the next restart starts afresh.
  void detach() {
    attach_host(nullptr);
    host_.reset();
  }

  // Runs body as the machine runs a program, so that an exit ends only the
  // body; returns the exit status (0 when body returns).
  static int run(const std::function<void()>& body) {
    return run_program([&] {
      body();
      return 0;
    });
  }

  // Lets ms milliseconds of virtual time pass, as a program's keyboard
  // polls do.
  static void advance_ms(int ms) {
    const std::uint32_t until = millis() + static_cast<std::uint32_t>(ms);
    while (millis() < until) kbhit();
  }

  // The text on one row of the 80x25 screen, trailing blanks dropped.
  static std::string text_row(int row) {
    const ScreenView view = screen();
    std::string text;
    for (int column = 0; column < view.width; ++column)
      text += static_cast<char>(view.cells[row * view.width + column] & 0xFF);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  // How many pixels of the screen hold the colour.
  static int count_colour(int colour) {
    const ScreenView view = screen();
    int count = 0;
    for (int i = 0; i < view.width * view.height; ++i) count += view.pixels[i] == colour;
    return count;
  }

 private:
  std::unique_ptr<HeadlessHost> host_;
};

}  // namespace pc::testsupport
