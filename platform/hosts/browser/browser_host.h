// The browser host: the emulated PC in a canvas of a web page, the speaker
// through Web Audio, files in the browser's own storage.
//
// The program runs on the page's one thread. Under ASYNCIFY the host
// library's loop gives the page the thread back: to keep the program's
// pace, at each frame so that the page stays responsive, and for as long as
// a key wait lasts. The page calls in between (keys, mouse, frames).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dom_keys.h"
#include "dos_keyboard.h"
#include "host_loop.h"
#include "host_options.h"
#include "pc/host.h"

namespace pc::browser {

class BrowserHost final : public Host, private hostlib::HostLoop::Driver {
 public:
  // A virtual clock, as the headless host has it, makes a run repeatable:
  // the clock moves by one pace interval a poll, and the program runs only
  // as many polls as the page grants it.
  BrowserHost(const hostlib::HostOptions& options, bool virtual_clock);

  void poll() override;
  void mouse_poll() override;
  void wait_for_input() override;
  std::uint32_t millis() override;
  long time_of_day() override;
  void speaker(unsigned frequency_hz) override;
  void shutdown(int status) override;
  // Writes the program's directory back to the browser's storage and waits
  // for it: a save is not done while it lives only in the tab.
  bool keep_file(const char* path) override;

  // From the page.
  // Returns the key the program gets, character and scan code, if any.
  std::optional<hostlib::DosKey> key_down(const std::string& code, const std::string& key, unsigned modifiers);
  // A position over the canvas, in its CSS pixels, and the canvas's size;
  // `relative` is false when the pointer has just come onto the canvas.
  // Text typed into the page's name field; returns how many keys it gave.
  int type_text(const std::string& text);
  void pointer_move(double x, double y, double width, double height, bool relative);
  void pointer_button(unsigned bit, bool down);
  void focus_lost();
  // Puts the pace in the page's readout.
  void show_pace();
  // The page's animation frame: presents the screen when it changed.
  void present();
  // The emulated screen at its own size, for a screenshot.
  const std::vector<std::uint32_t>& screenshot(int& width, int& height);
  // Virtual clock only: lets `count` more polls run. A key wait drops what
  // is left, as a headless `polls` count ends there.
  void grant_polls(long count);
  // Where the last frame drew the arrow, in the picture's pixels; false when
  // it drew none.
  bool shown_arrow(int& left, int& top) const;
  long polls_run() const { return polls_run_; }
  // What the program is doing while the page has the thread.
  enum class State { running, waiting_for_key, waiting_for_grant, ended };
  State state() const { return state_; }

 private:
  // The loop's driver: a frame and a sleep give the page the thread.
  double now_s() override;
  void frame(double now) override;
  void sleep_until(double deadline) override;
  void wait_for_key() override;
  void present_if_changed() override { request_frame_if_pending(); }

  void yield_for(double seconds);
  bool frame_pending() const;
  void request_frame_if_pending();
  static void render_rgba(const ScreenView& view, std::vector<std::uint32_t>& rgba);

  hostlib::HostOptions options_;
  bool virtual_clock_;
  double start_ms_;
  double virtual_us_ = 0;
  long allowance_ = 0;  // polls granted, virtual clock only
  long polls_run_ = 0;
  State state_ = State::running;

  hostlib::HostLoop loop_;

  std::uint64_t seen_warps_ = 0;
  bool relative_pointer_ = false;  // since the program set the position
  double pointer_last_x_ = 0, pointer_last_y_ = 0;
  double pointer_rest_x_ = 0, pointer_rest_y_ = 0;

  std::uint64_t shown_generation_ = ~std::uint64_t{0};
  MouseView shown_mouse_{};
  bool frame_requested_ = false;
  bool text_shown_ = true;  // so that the first frame is read out, whatever it shows
  bool arrow_shown_ = false;
  int arrow_left_ = 0, arrow_top_ = 0;
  std::vector<std::uint32_t> picture_;  // the screen as the canvas's RGBA bytes
  std::vector<std::uint32_t> frame_;    // the same with the arrow over it
  std::vector<std::uint32_t> shot_;
};

}  // namespace pc::browser
