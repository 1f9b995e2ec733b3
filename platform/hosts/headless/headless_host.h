// The headless host: runs the machine with no window, from a script of
// keys, mouse moves, clicks and waits, on a virtual clock, and writes the
// screen to files on request. The script language is described in
// docs/headless.md.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "headless_script.h"
#include "output_file.h"
#include "pc/host.h"
#include "screen_recorder.h"
#include "virtual_clock.h"

namespace pc {

class HeadlessHost : public Host {
 public:
  // Parses the whole script; a malformed line throws std::invalid_argument
  // naming the line. polls_per_second is the pace unless the script sets one.
  explicit HeadlessHost(const std::string& script, int polls_per_second = 1000);
  ~HeadlessHost() override;

  // Settings the script makes before anything else.
  bool mouse_present() const { return mouse_present_; }
  Adapter adapter() const { return adapter_; }

  // Runs what is left of the script as if the program were waiting for
  // input (keys go into the buffer, waits pass at once), so that the
  // script's last dumps are written; then closes the speaker log and
  // finishes a recording.
  void finish();
  int exit_status() const { return exit_status_; }
  bool script_done() const;

  void poll() override;
  void mouse_poll() override;
  void wait_for_input() override;
  std::uint32_t millis() override;
  long time_of_day() override;
  void speaker(unsigned frequency_hz) override;
  void shutdown(int status) override;
  void console_output(const char* text, std::size_t length) override;

  // Where console output is mirrored (stdout for the command-line runner;
  // null, the default, for none).
  void set_console_echo(std::FILE* file) { console_echo_ = file; }

  // The fixed calendar time the virtual clock starts at.
  static constexpr long start_time_of_day = hostlib::kVirtualStartTimeOfDay;
  // A recording samples the screen as often as a window presents it.
  static constexpr int frames_per_second = 60;

 private:
  using Op = headless::Op;
  using Key = headless::Key;
  using Command = headless::Command;
  enum class Block { None, Time, Polls, KeyTaken, ButtonRead };

  void advance(bool waiting);  // runs commands until one has to wait
  bool block_satisfied() const;
  void execute(const Command& command);
  void dump(const std::string& path);
  void open_speaker_log(const Command& command);
  void close_speaker_log();  // reports a write that failed
  void start_recording(const Command& command);
  void record_change();      // a frame when the screen changed since the last one
  void stop_recording(int line);
  double interval_us() const { return 1e6 / pace_; }

  std::vector<Command> commands_;
  std::size_t next_ = 0;
  std::vector<Key> pending_keys_;
  std::size_t next_key_ = 0;
  Block block_ = Block::None;
  double until_us_ = 0;
  long polls_left_ = 0;
  std::size_t reads_mark_ = 0;
  bool click_read_ = false;
  long unread_polls_ = 0;  // polls since a typed key or a click began waiting
  int block_line_ = 0;     // the script line of the key or click waited for
  int keys_line_ = 0;      // the script line of the keys being typed
  std::size_t reads_seen_ = 0;        // mouse reads counted at the last poll
  long polls_since_button_read_ = 0;  // keyboard polls since the program last read the mouse
  bool closed_ = false;
  bool started_ = false;

  double now_us_ = 0;
  double pace_;
  bool mouse_present_ = true;
  Adapter adapter_ = Adapter::VGA;
  std::unique_ptr<hostlib::OutputFile> speaker_log_;
  std::string speaker_log_path_;
  int speaker_log_line_ = 0;
  int speaker_log_error_ = 0;  // errno of the first write that failed
  std::FILE* console_echo_ = nullptr;
  hostlib::ScreenRecorder recorder_;
  std::uint64_t recorded_generation_ = 0;
  long recorded_tick_ = 0;   // the display frame of the last look at the screen
  int exit_status_ = 0;
};

}  // namespace pc
