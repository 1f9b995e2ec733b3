// The script parser: a table of commands, each with the arguments it
// takes and the function that reads them.
#include "headless_script.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "pc_codec/text_codec.h"
#include "utf8.h"

namespace pc::headless {
namespace {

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

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// One line of the script, split up.
struct Line {
  int number;
  std::string name;               // the command
  std::string rest;               // everything after the blank that follows the name
  std::vector<std::string> words; // the rest, split at blanks
};

// The code page 437 character of one UTF-8 character, -1 for none (or for
// a malformed sequence).
int pc_character(std::string_view text, std::size_t& at) {
  const std::optional<char32_t> code_point = hostlib::decode_utf8(text, at);
  return code_point ? unicode_to_cp437(*code_point) : -1;
}

// One word of `key`: modifiers joined by '+' to a character or a key name.
// A combination the keyboard gave nothing for types nothing.
std::optional<Key> parse_key(const std::string& word, int line) {
  hostlib::KeyModifiers modifiers;
  std::string base = word;
  for (;;) {
    const std::size_t plus = base.find('+');
    if (plus == std::string::npos || plus == 0 || plus + 1 == base.size()) break;
    const std::string modifier = base.substr(0, plus);
    if (iequals(modifier, "shift")) modifiers.shift = true;
    else if (iequals(modifier, "ctrl")) modifiers.ctrl = true;
    else if (iequals(modifier, "alt")) modifiers.alt = true;
    else fail(line, "unknown modifier '" + modifier + "'");
    base = base.substr(plus + 1);
  }
  std::size_t at = 0;
  const int character = pc_character(base, at);
  if (at == base.size()) {  // a single character
    if (character <= 0) fail(line, "'" + base + "' has no PC character");
    return hostlib::typed_key(character, modifiers);
  }
  const std::optional<hostlib::PcKey> named = hostlib::key_from_name(base);
  if (!named) fail(line, "unknown key '" + word + "'");
  return hostlib::bios_key(*named, modifiers);
}

unsigned parse_buttons(const std::string& word, int line) {
  if (word == "left") return 1;
  if (word == "right") return 2;
  if (word == "both") return 3;
  fail(line, "unknown button '" + word + "'");
}

// The commands' readers: each checks its arguments and fills the command.
// The settings' readers (nomouse, adapter) set the script's settings.

void read_nomouse(const Line&, Command&, Script& script) { script.mouse_present = false; }

void read_adapter(const Line& line, Command&, Script& script) {
  const std::string& which = line.words[0];
  if (which == "vga") script.adapter = Adapter::VGA;
  else if (which == "ega") script.adapter = Adapter::EGA;
  else if (which == "cga") script.adapter = Adapter::CGA;
  else if (which == "none") script.adapter = Adapter::None;
  else fail(line.number, "unknown adapter '" + which + "'");
}

void read_key(const Line& line, Command& command, Script&) {
  if (line.words.empty()) fail(line.number, "key needs at least one key");
  for (const std::string& word : line.words) {
    if (const std::optional<Key> key = parse_key(word, line.number)) command.keys.push_back(*key);
  }
}

void read_type(const Line& line, Command& command, Script&) {
  for (std::size_t at = 0; at < line.rest.size();) {
    const int character = pc_character(line.rest, at);
    if (character <= 0) fail(line.number, "a character with no PC equivalent");
    if (const std::optional<Key> key = hostlib::typed_key(character, {})) command.keys.push_back(*key);
  }
}

void read_mouse(const Line& line, Command& command, Script&) {
  command.x = parse_number(line.words[0], line.number, 0, max_position);
  command.y = parse_number(line.words[1], line.number, 0, max_position);
}

void read_press(const Line& line, Command& command, Script&) {
  command.buttons = parse_buttons(line.words[0], line.number);
}

void read_click(const Line& line, Command& command, Script&) {
  command.buttons = parse_buttons(line.words[0], line.number);
  if (line.words.size() == 2) fail(line.number, "click takes both X and Y");
  if (line.words.size() == 3) {
    command.has_position = true;
    command.x = parse_number(line.words[1], line.number, 0, max_position);
    command.y = parse_number(line.words[2], line.number, 0, max_position);
  }
}

void read_nothing(const Line&, Command&, Script&) {}

void read_wait(const Line& line, Command& command, Script&) {
  command.milliseconds = parse_number(line.words[0], line.number, 0, max_count);
}

void read_polls(const Line& line, Command& command, Script&) {
  command.polls = parse_number(line.words[0], line.number, 0, max_count);
}

void read_pace(const Line& line, Command& command, Script&) {
  command.polls_per_second = parse_number(line.words[0], line.number, 1, max_pace);
}

void read_file(const Line& line, Command& command, Script&) { command.file = line.words[0]; }

// How many words a command takes after its name.
enum class Arguments {
  none,
  one,
  two,
  button_and_position,  // a button, then X and Y or nothing
  any,                  // the reader checks them itself
};

struct CommandForm {
  const char* name;
  Op op;
  Arguments arguments;
  bool setting;  // only before every other command; makes no command
  void (*read)(const Line& line, Command& command, Script& script);
};

constexpr CommandForm kCommands[] = {
    {"nomouse", Op::Keys, Arguments::none, true, read_nomouse},
    {"adapter", Op::Keys, Arguments::one, true, read_adapter},
    {"key", Op::Keys, Arguments::any, false, read_key},
    {"type", Op::Keys, Arguments::any, false, read_type},
    {"mouse", Op::Mouse, Arguments::two, false, read_mouse},
    {"press", Op::Press, Arguments::one, false, read_press},
    {"release", Op::Release, Arguments::none, false, read_nothing},
    {"click", Op::Click, Arguments::button_and_position, false, read_click},
    {"wait", Op::Wait, Arguments::one, false, read_wait},
    {"polls", Op::Polls, Arguments::one, false, read_polls},
    {"pace", Op::Pace, Arguments::one, false, read_pace},
    {"dump", Op::Dump, Arguments::one, false, read_file},
    {"speakerlog", Op::SpeakerLog, Arguments::one, false, read_file},
    {"record", Op::Record, Arguments::one, false, read_file},
    {"stoprecord", Op::StopRecord, Arguments::none, false, read_nothing},
};

void check_word_count(const CommandForm& form, const Line& line) {
  std::size_t low = 0, high = 0;
  switch (form.arguments) {
    case Arguments::none: break;
    case Arguments::one: low = high = 1; break;
    case Arguments::two: low = high = 2; break;
    case Arguments::button_and_position: low = 1, high = 3; break;
    case Arguments::any: return;
  }
  if (line.words.size() < low || line.words.size() > high)
    fail(line.number, "wrong number of arguments to " + line.name);
}

// Splits a line into its command and arguments; false for a blank line or
// a comment.
bool split_line(std::string raw, int number, Line& line) {
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  const std::size_t start = raw.find_first_not_of(" \t");
  if (start == std::string::npos || raw[start] == '#') return false;
  std::size_t name_end = raw.find_first_of(" \t", start);
  if (name_end == std::string::npos) name_end = raw.size();
  line.number = number;
  line.name = raw.substr(start, name_end - start);
  line.rest = name_end < raw.size() ? raw.substr(name_end + 1) : std::string();
  line.words.clear();
  std::istringstream split(line.rest);
  for (std::string word; split >> word;) line.words.push_back(word);
  return true;
}

}  // namespace

Script parse_script(const std::string& text) {
  Script script;
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  bool settings_allowed = true;
  Line line;
  while (std::getline(lines, raw)) {
    if (!split_line(raw, ++number, line)) continue;
    const CommandForm* form = nullptr;
    for (const CommandForm& candidate : kCommands)
      if (line.name == candidate.name) form = &candidate;
    if (form && form->setting && !settings_allowed)
      fail(number, line.name + " must come before every other command");
    if (!form) fail(number, "unknown command '" + line.name + "'");
    if (!form->setting) settings_allowed = false;
    check_word_count(*form, line);
    Command command;
    command.op = form->op;
    command.line = number;
    form->read(line, command, script);
    if (!form->setting) script.commands.push_back(std::move(command));
  }
  return script;
}

}  // namespace pc::headless
