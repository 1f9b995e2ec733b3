// The scripted host. The script advances inside the machine's calls to the
// host: at each keyboard poll (which also moves the virtual clock on by one
// pace interval), at each mouse read and whenever the program waits for a
// key. Each time, commands run until one of them has to wait.
#include "headless_host.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "pc/font.h"
#include "pc/png.h"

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

struct NamedKey {
  const char* name;
  int character, scan_code;
  int shift_scan, ctrl_scan, alt_scan;  // extended keys with a modifier; 0: as plain
};

// Extended keys have character 0 and are told apart by their scan codes.
constexpr NamedKey named_keys[] = {
    {"Enter", 13, 28, 0, 0, 0},  {"Esc", 27, 1, 0, 0, 0},       {"Space", 32, 57, 0, 0, 0},
    {"Backspace", 8, 14, 0, 0, 0}, {"Tab", 9, 15, 15, 0, 0},    {"Up", 0, 72, 0, 141, 152},
    {"Down", 0, 80, 0, 145, 160}, {"Left", 0, 75, 0, 115, 155}, {"Right", 0, 77, 0, 116, 157},
    {"Home", 0, 71, 0, 119, 151}, {"End", 0, 79, 0, 117, 159},  {"PgUp", 0, 73, 0, 132, 153},
    {"PgDn", 0, 81, 0, 118, 161}, {"Ins", 0, 82, 0, 146, 162},  {"Del", 0, 83, 0, 147, 163},
    {"F1", 0, 59, 84, 94, 104},   {"F2", 0, 60, 85, 95, 105},   {"F3", 0, 61, 86, 96, 106},
    {"F4", 0, 62, 87, 97, 107},   {"F5", 0, 63, 88, 98, 108},   {"F6", 0, 64, 89, 99, 109},
    {"F7", 0, 65, 90, 100, 110},  {"F8", 0, 66, 91, 101, 111},  {"F9", 0, 67, 92, 102, 112},
    {"F10", 0, 68, 93, 103, 113}, {"F11", 0, 133, 135, 137, 139}, {"F12", 0, 134, 136, 138, 140},
};

// Scan codes of the letter keys, a to z, which Alt+letter sends.
constexpr int letter_scan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

constexpr const char* unshifted = "`1234567890-=[]\\;',./";
constexpr const char* shifted = "~!@#$%^&*()_+{}|:\"<>?";

bool iequals(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Decodes one UTF-8 character at text[at], moving at past it.
char32_t decode_utf8(const std::string& text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t value = lead & (0x3F >> extra);
  while (extra-- > 0 && at < text.size()) value = value << 6 | (static_cast<unsigned char>(text[at++]) & 0x3F);
  return value;
}

int character_scan(int character) {
  if (character >= 'a' && character <= 'z') return letter_scan[character - 'a'];
  if (character >= 'A' && character <= 'Z') return letter_scan[character - 'A'];
  if (character >= '1' && character <= '9') return character - '1' + 2;
  if (character == '0') return 11;
  return 0;
}

[[noreturn]] void fail(int line, const std::string& message) {
  throw std::invalid_argument("script line " + std::to_string(line) + ": " + message);
}

// The largest numbers a script may give: positions that fit the machine's
// integers, and times and paces that the virtual clock, counting in
// microseconds in a double, still moves on by.
constexpr long max_position = 32767;
constexpr long max_count = 2147483647;  // milliseconds of a wait, polls
constexpr long max_pace = 1000000;

long parse_number(const std::string& word, int line, long minimum, long maximum) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(word.c_str(), &end, 10);
  if (word.empty() || *end != '\0' || errno != 0 || value < minimum || value > maximum)
    fail(line, "'" + word + "' is not a number from " + std::to_string(minimum) + " to " + std::to_string(maximum));
  return value;
}

}  // namespace

HeadlessHost::HeadlessHost(const std::string& script, int polls_per_second)
    : pace_(polls_per_second > 0 ? polls_per_second : 1000) {
  parse(script);
}

HeadlessHost::~HeadlessHost() {
  if (speaker_log_) std::fclose(speaker_log_);
}

void HeadlessHost::parse(const std::string& script) {
  std::istringstream lines(script);
  std::string raw;
  int line_number = 0;
  bool setup_allowed = true;
  while (std::getline(lines, raw)) {
    ++line_number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::size_t start = raw.find_first_not_of(" \t");
    if (start == std::string::npos || raw[start] == '#') continue;
    std::size_t word_end = raw.find_first_of(" \t", start);
    if (word_end == std::string::npos) word_end = raw.size();
    const std::string name = raw.substr(start, word_end - start);
    const std::string rest = word_end < raw.size() ? raw.substr(word_end + 1) : std::string();
    std::vector<std::string> words;
    {
      std::istringstream split(rest);
      std::string word;
      while (split >> word) words.push_back(word);
    }
    auto expect_words = [&](std::size_t low, std::size_t high) {
      if (words.size() < low || words.size() > high) fail(line_number, "wrong number of arguments to " + name);
    };
    Command command{Op::Keys, line_number, {}, 0, 0, 0, false, {}};

    if (name == "nomouse" || name == "adapter") {
      if (!setup_allowed) fail(line_number, name + " must come before every other command");
      if (name == "nomouse") {
        expect_words(0, 0);
        mouse_present_ = false;
      } else {
        expect_words(1, 1);
        const std::string& which = words[0];
        if (which == "vga") adapter_ = Adapter::VGA;
        else if (which == "ega") adapter_ = Adapter::EGA;
        else if (which == "cga") adapter_ = Adapter::CGA;
        else if (which == "none") adapter_ = Adapter::None;
        else fail(line_number, "unknown adapter '" + which + "'");
      }
      continue;
    }
    setup_allowed = false;

    if (name == "key") {
      if (words.empty()) fail(line_number, "key needs at least one key");
      for (const std::string& word : words) {
        bool shift = false, ctrl = false, alt = false;
        std::string base = word;
        for (;;) {
          const std::size_t plus = base.find('+');
          if (plus == std::string::npos || plus == 0 || plus + 1 == base.size()) break;
          const std::string modifier = base.substr(0, plus);
          if (iequals(modifier, "shift")) shift = true;
          else if (iequals(modifier, "ctrl")) ctrl = true;
          else if (iequals(modifier, "alt")) alt = true;
          else fail(line_number, "unknown modifier '" + modifier + "'");
          base = base.substr(plus + 1);
        }
        std::size_t at = 0;
        const char32_t codepoint = decode_utf8(base, at);
        Key key{0, 0};
        if (at == base.size()) {  // a single character
          int character = unicode_to_cp437(codepoint);
          if (character <= 0) fail(line_number, "'" + base + "' has no PC character");
          if (shift) {
            if (character >= 'a' && character <= 'z') character -= 32;
            else if (const char* found = std::strchr(unshifted, character); found && character)
              character = shifted[found - unshifted];
          }
          if (alt && std::isalpha(character)) {
            key = {0, character_scan(character)};
          } else if (alt && std::isdigit(character)) {
            key = {0, character == '0' ? 129 : 120 + character - '1'};
          } else if (ctrl && std::isalpha(character)) {
            key = {std::toupper(character) - 'A' + 1, character_scan(character)};
          } else if (ctrl && (character == '[' || character == '\\' || character == ']')) {
            key = {character == '[' ? 27 : character == '\\' ? 28 : 29, 0};
          } else {
            key = {character, character_scan(character)};
          }
        } else {
          const NamedKey* named = nullptr;
          for (const NamedKey& candidate : named_keys)
            if (iequals(base, candidate.name)) named = &candidate;
          if (!named) fail(line_number, "unknown key '" + word + "'");
          key = {named->character, named->scan_code};
          const int modified = alt ? named->alt_scan : ctrl ? named->ctrl_scan : shift ? named->shift_scan : 0;
          if (modified) key = {0, modified};
          if (ctrl && named->character == 13) key = {10, 28};
          if (ctrl && named->character == 8) key = {127, 14};
        }
        command.keys.push_back(key);
      }
    } else if (name == "type") {
      command.op = Op::Keys;
      for (std::size_t at = 0; at < rest.size();) {
        const int character = unicode_to_cp437(decode_utf8(rest, at));
        if (character <= 0) fail(line_number, "a character with no PC equivalent");
        command.keys.push_back({character, character_scan(character)});
      }
    } else if (name == "mouse") {
      expect_words(2, 2);
      command.op = Op::Mouse;
      command.a = parse_number(words[0], line_number, 0, max_position);
      command.b = parse_number(words[1], line_number, 0, max_position);
    } else if (name == "press" || name == "click") {
      expect_words(1, name == "click" ? 3 : 1);
      command.op = name == "press" ? Op::Press : Op::Click;
      if (words[0] == "left") command.c = 1;
      else if (words[0] == "right") command.c = 2;
      else if (words[0] == "both") command.c = 3;
      else fail(line_number, "unknown button '" + words[0] + "'");
      if (words.size() == 2) fail(line_number, "click takes both X and Y");
      if (words.size() == 3) {
        command.has_position = true;
        command.a = parse_number(words[1], line_number, 0, max_position);
        command.b = parse_number(words[2], line_number, 0, max_position);
      }
    } else if (name == "release") {
      expect_words(0, 0);
      command.op = Op::Release;
    } else if (name == "wait") {
      expect_words(1, 1);
      command.op = Op::Wait;
      command.a = parse_number(words[0], line_number, 0, max_count);
    } else if (name == "polls") {
      expect_words(1, 1);
      command.op = Op::Polls;
      command.a = parse_number(words[0], line_number, 0, max_count);
    } else if (name == "pace") {
      expect_words(1, 1);
      command.op = Op::Pace;
      command.a = parse_number(words[0], line_number, 1, max_pace);
    } else if (name == "dump" || name == "speakerlog") {
      expect_words(1, 1);
      command.op = name == "dump" ? Op::Dump : Op::SpeakerLog;
      command.text = words[0];
    } else {
      fail(line_number, "unknown command '" + name + "'");
    }
    commands_.push_back(std::move(command));
  }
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
      set_mouse_position(static_cast<int>(command.a), static_cast<int>(command.b));
      break;
    case Op::Press:
      set_mouse_buttons(static_cast<unsigned>(command.c));
      break;
    case Op::Release:
      set_mouse_buttons(0);
      break;
    case Op::Click:
      if (command.has_position) set_mouse_position(static_cast<int>(command.a), static_cast<int>(command.b));
      set_mouse_buttons(static_cast<unsigned>(command.c));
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
      until_us_ = now_us_ + static_cast<double>(command.a) * 1000.0;
      block_ = Block::Time;
      break;
    case Op::Polls:
      polls_left_ = command.a;
      block_ = Block::Polls;
      break;
    case Op::Pace:
      pace_ = static_cast<double>(command.a);
      break;
    case Op::Dump:
      dump(command.text);
      break;
    case Op::SpeakerLog:
      if (speaker_log_) std::fclose(speaker_log_);
      speaker_log_ = std::fopen(command.text.c_str(), "w");
      if (!speaker_log_) std::fprintf(stderr, "script line %d: cannot write %s\n", command.line, command.text.c_str());
      break;
  }
}

void HeadlessHost::dump(const std::string& path) {
  const ScreenView view = screen();
  bool written = false;
  if (view.kind == ScreenKind::Text) {
    if (std::FILE* file = std::fopen(path.c_str(), "w")) {
      for (int row = 0; row < view.height; ++row) {
        std::string line;
        for (int column = 0; column < view.width; ++column) {
          const auto code = static_cast<std::uint8_t>(view.cells[row * view.width + column] & 0xFF);
          append_utf8(line, code == 0 ? U' ' : cp437_to_unicode_char(code));
        }
        line.erase(line.find_last_not_of(' ') + 1);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), file);
      }
      written = std::fclose(file) == 0;
    }
  } else {
    written = write_screen_png(view, path);
  }
  if (!written) std::fprintf(stderr, "headless: cannot write %s\n", path.c_str());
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

void HeadlessHost::wait_for_input() { advance(true); }

// The millisecond clock wraps at 2^32 as a 32-bit counter does (after 49
// days of virtual time), rather than converting a double it cannot hold.
std::uint32_t HeadlessHost::millis() {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now_us_ / 1000.0));
}

long HeadlessHost::time_of_day() { return start_time_of_day + static_cast<long>(now_us_ / 1e6); }

void HeadlessHost::speaker(unsigned frequency_hz) {
  if (speaker_log_) std::fprintf(speaker_log_, "%u %u\n", millis(), frequency_hz);
}

void HeadlessHost::shutdown(int status) {
  exit_status_ = status;
  if (speaker_log_) {
    std::fclose(speaker_log_);
    speaker_log_ = nullptr;
  }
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
  if (speaker_log_) {
    std::fclose(speaker_log_);
    speaker_log_ = nullptr;
  }
}

}  // namespace pc
