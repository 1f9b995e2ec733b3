// The scripted host. The script advances inside the machine's calls to the
// host: at each keyboard poll (which also moves the virtual clock on by one
// pace interval), at each mouse read and whenever the program waits for a
// key. Each time, commands run until one of them has to wait.
#include "headless_host.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "output_file.h"
#include "pc_codec/text_codec.h"
#include "pc_writer/file_writer.h"
#include "screen_image.h"
#include "screen_png.h"

namespace pc {

namespace {

// How long a typed key may sit unread before the script gives up waiting
// and goes on, so that a script never hangs on a program that does not
// read it.
constexpr long patience_polls = 1000000;
// A program that reads the mouse does so between any two keyboard polls or
// so; one that has not read the buttons in this many polls is not going to,
// and a click held for a million would cost minutes of computing.
constexpr long click_patience_polls = 1000;

}  // namespace

HeadlessHost::HeadlessHost(const std::string& script, int polls_per_second)
    : pace_(polls_per_second > 0 ? polls_per_second : 1000) {
  headless::Script parsed = headless::parse_script(script);
  commands_ = std::move(parsed.commands);
  mouse_present_ = parsed.mouse_present;
  adapter_ = parsed.adapter;
}

HeadlessHost::~HeadlessHost() {
  close_speaker_log();
  if (recorder_.recording()) stop_recording(0);
}

bool HeadlessHost::script_done() const { return closed_; }

bool HeadlessHost::block_satisfied() const {
  switch (block_) {
    case Block::None: return true;
    case Block::Time: return now_us_ >= until_us_;
    case Block::Polls: return polls_left_ <= 0;
    case Block::KeyTaken: return !key_available() || unread_polls_ > patience_polls;
    case Block::ButtonRead: return click_read_ || unread_polls_ > click_patience_polls;
  }
  return true;
}

void HeadlessHost::advance(bool waiting) {
  while (!closed_) {
    if (block_ != Block::None) {
      if (!block_satisfied()) {
        // While the program waits for a key nothing else can happen: waits
        // pass at once and a held click is let go; a typed key, though, is
        // exactly what it waits for.
        if (!waiting || block_ == Block::KeyTaken) return;
        if (block_ == Block::Time) now_us_ = until_us_;
      } else if (block_ == Block::KeyTaken && key_available()) {
        std::fprintf(stderr, "script line %d: given up: the program did not take the key in %ld polls\n",
                     block_line_, patience_polls);
      } else if (block_ == Block::ButtonRead && !click_read_) {
        std::fprintf(stderr, "script line %d: given up: the program did not read the mouse buttons in %ld polls\n",
                     block_line_, click_patience_polls);
      }
      if (block_ == Block::ButtonRead) set_mouse_buttons(0);
      block_ = Block::None;
    }
    if (next_key_ < pending_keys_.size()) {
      const Key& key = pending_keys_[next_key_++];
      push_key(key.character, key.scan_code);
      block_ = Block::KeyTaken;
      block_line_ = keys_line_;
      unread_polls_ = 0;
      continue;
    }
    if (next_ >= commands_.size()) {
      closed_ = true;
      request_close();
      return;
    }
    execute(commands_[next_++]);
  }
}

void HeadlessHost::execute(const Command& command) {
  switch (command.op) {
    case Op::Keys:
      pending_keys_ = command.keys;
      next_key_ = 0;
      keys_line_ = command.line;
      break;
    case Op::Mouse:
      set_mouse_position(static_cast<int>(command.x), static_cast<int>(command.y));
      break;
    case Op::Press:
      set_mouse_buttons(command.buttons);
      break;
    case Op::Release:
      set_mouse_buttons(0);
      break;
    case Op::Click:
      if (command.has_position) set_mouse_position(static_cast<int>(command.x), static_cast<int>(command.y));
      set_mouse_buttons(command.buttons);
      if (mouse().present && polls_since_button_read_ > click_patience_polls) {
        // It has stopped reading them (or never has): no use holding on.
        set_mouse_buttons(0);
        std::fprintf(stderr, "script line %d: given up: the program has not read the mouse buttons in %ld polls\n",
                     command.line, click_patience_polls);
      } else if (mouse().present) {
        reads_mark_ = mouse_reads();
        click_read_ = false;
        unread_polls_ = 0;
        block_ = Block::ButtonRead;
        block_line_ = command.line;
      } else {
        set_mouse_buttons(0);
        std::fprintf(stderr, "script line %d: the machine has no mouse to click\n", command.line);
      }
      break;
    case Op::Wait:
      until_us_ = now_us_ + static_cast<double>(command.milliseconds) * 1000.0;
      block_ = Block::Time;
      break;
    case Op::Polls:
      polls_left_ = command.polls;
      block_ = Block::Polls;
      break;
    case Op::Pace:
      pace_ = static_cast<double>(command.polls_per_second);
      break;
    case Op::Dump:
      dump(command.file);
      break;
    case Op::Record:
      start_recording(command);
      break;
    case Op::StopRecord:
      stop_recording(command.line);
      break;
    case Op::SpeakerLog:
      open_speaker_log(command);
      break;
  }
}

void HeadlessHost::dump(const std::string& path) {
  const ScreenView view = screen();
  bool written = false;
  std::string reason;
  if (view.kind == ScreenKind::Text) {
    written = writer::write_file(path, hostlib::screen_text(view), reason);
  } else {
    written = hostlib::write_screen_png(view, path, reason);
  }
  if (!written) std::fprintf(stderr, "headless: cannot write %s: %s\n", path.c_str(), reason.c_str());
}

// The log is written as the program plays; a write that fails (a full
// disk) is told once, when the log is closed, with its script line.
void HeadlessHost::open_speaker_log(const Command& command) {
  close_speaker_log();
  std::string reason;
  speaker_log_ = std::make_unique<hostlib::OutputFile>();
  if (!speaker_log_->open(command.file, reason)) {
    speaker_log_.reset();
    std::fprintf(stderr, "script line %d: cannot write %s: %s\n", command.line, command.file.c_str(), reason.c_str());
    return;
  }
  speaker_log_path_ = command.file;
  speaker_log_line_ = command.line;
  speaker_log_error_ = 0;
}

void HeadlessHost::close_speaker_log() {
  if (!speaker_log_) return;
  std::string reason;
  if (speaker_log_error_ != 0) {
    reason = std::strerror(speaker_log_error_);
    speaker_log_->abandon();
  } else if (!speaker_log_->commit(reason)) {
    speaker_log_error_ = EIO;
  }
  speaker_log_.reset();
  if (speaker_log_error_ != 0)
    std::fprintf(stderr, "script line %d: cannot write %s: %s\n", speaker_log_line_, speaker_log_path_.c_str(),
                 reason.c_str());
}

// A recording holds what a window running on the virtual clock would have
// presented: the screen looked at once each display frame, a new frame
// whenever it changed since the last one; and at once when the program
// waits for a key, as a window presents then.
void HeadlessHost::start_recording(const Command& command) {
  std::string error;
  if (recorder_.recording()) stop_recording(command.line);
  if (!recorder_.start(command.file, screen(), now_us_ / 1e6, error)) {
    std::fprintf(stderr, "script line %d: %s\n", command.line, error.c_str());
    return;
  }
  recorded_generation_ = screen_generation();
  recorded_tick_ = static_cast<long>(now_us_ * frames_per_second / 1e6);
}

void HeadlessHost::record_change() {
  if (screen_generation() == recorded_generation_) return;
  recorded_generation_ = screen_generation();
  recorder_.add(screen(), now_us_ / 1e6);
}

void HeadlessHost::stop_recording(int line) {
  std::string error;
  if (recorder_.stop(now_us_ / 1e6, error)) return;
  if (line > 0) std::fprintf(stderr, "script line %d: %s\n", line, error.c_str());
  else std::fprintf(stderr, "headless: %s\n", error.c_str());
}

void HeadlessHost::poll() {
  if (!started_) {
    // The script's opening commands (a pace, a first mouse position) take
    // effect before the first poll's interval is counted.
    started_ = true;
    advance(false);
    if (block_ == Block::Polls) ++polls_left_;  // counting starts with the next poll
  }
  now_us_ += interval_us();
  if (recorder_.recording()) {
    const long tick = static_cast<long>(now_us_ * frames_per_second / 1e6);
    if (tick != recorded_tick_) {
      recorded_tick_ = tick;
      record_change();
    }
  }
  if (block_ == Block::Polls) --polls_left_;
  // A held click is let go at the first keyboard poll after the program has
  // read the buttons, so every read between two keyboard tests (a program
  // may look at the mouse more than once a pass) sees the button down.
  if (block_ == Block::ButtonRead && mouse_reads() > reads_mark_) click_read_ = true;
  if (mouse_reads() != reads_seen_) {
    reads_seen_ = mouse_reads();
    polls_since_button_read_ = 0;
  } else {
    ++polls_since_button_read_;
  }
  if (block_ == Block::KeyTaken || block_ == Block::ButtonRead) ++unread_polls_;
  advance(false);
}

void HeadlessHost::mouse_poll() { advance(false); }

void HeadlessHost::wait_for_input() {
  if (recorder_.recording()) record_change();
  advance(true);
}

// The millisecond clock wraps at 2^32 as a 32-bit counter does (after 49
// days of virtual time), rather than converting a double it cannot hold.
std::uint32_t HeadlessHost::millis() {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now_us_ / 1000.0));
}

long HeadlessHost::time_of_day() { return start_time_of_day + static_cast<long>(now_us_ / 1e6); }

void HeadlessHost::speaker(unsigned frequency_hz) {
  if (speaker_log_ && std::fprintf(speaker_log_->stream(), "%u %u\n", millis(), frequency_hz) < 0 &&
      speaker_log_error_ == 0)
    speaker_log_error_ = errno;
}

void HeadlessHost::shutdown(int status) {
  exit_status_ = status;
  if (recorder_.recording()) stop_recording(0);
  close_speaker_log();
  if (console_echo_) std::fflush(console_echo_);
}

void HeadlessHost::console_output(const char* text, std::size_t length) {
  if (!console_echo_) return;
  std::string out;
  for (std::size_t i = 0; i < length; ++i) {
    const auto code = static_cast<std::uint8_t>(text[i]);
    if (code < 0x80) out += static_cast<char>(code);
    else append_utf8(out, cp437_to_unicode_char(code));
  }
  std::fwrite(out.data(), 1, out.size(), console_echo_);
}

void HeadlessHost::finish() {
  while (!closed_) {
    advance(true);
    if (!closed_ && block_ == Block::KeyTaken) block_ = Block::None;  // the key stays in the buffer
  }
  close_speaker_log();
  if (recorder_.recording()) stop_recording(0);
}

}  // namespace pc
