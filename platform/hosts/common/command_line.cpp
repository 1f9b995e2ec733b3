/*
 * Turns argv into a CommandLine: options to run with, a text to print, or a refusal. The window
 * build's options come from one table, which the parser searches and the help lists; each row
 * writes straight into the options, which start from the program's defaults. Arguments are taken
 * from left to right, so a later option overrides an earlier one on the same setting, and the
 * first wrong argument, help or version request ends the parsing. A headless build knows only help
 * and version and wants exactly one operand.
 */
#include "command_line.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#ifndef PC_VERSION
// Has to be a string literal: the --version line pastes it between two others.
#define PC_VERSION "unknown"
#endif

namespace pc::hostlib {
namespace {

constexpr int kMaxScale = 16;
constexpr int kMaxPace = 1000000;

struct Adapters {
  const char* name;
  Adapter adapter;
};
// Names are in lower case because apply_adapter lowers the user's value before comparing.
constexpr Adapters kAdapters[] = {{"vga", Adapter::VGA}, {"ega", Adapter::EGA}, {"cga", Adapter::CGA}};

// Sets what a value means in the options, or says what is wrong with it.
using ApplyValue = std::optional<std::string> (*)(std::string_view value, HostOptions& options);

// One row of the option table. A null value_name makes the parser call set, any other makes it
// call apply, so the pointer that fits must not be null.
struct Option {
  const char* name;
  const char* value_name;  // null for a switch
  const char* help;        // %d is the program's own pace
  ApplyValue apply;        // for options with a value
  void (*set)(HostOptions& options);  // for switches
  bool screensaver_only = false;      // only a program that runs as a screensaver has it
};

// The whole text must be a number from low to high: "12" passes, "12x" stops before the end, "+5"
// and " 5" do not start a number, and an overflow comes back as an error from from_chars.
std::optional<int> whole_number(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// Option values are words the user types: any case will do.
std::string lower_case(std::string_view text) {
  std::string lower(text);
  // tolower is defined only for unsigned char values and EOF, hence the cast for bytes above 0x7F.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Returns nothing on success, else the words the parser puts after "wants": --scale=20 is refused
// with "--scale wants a whole number from 1 to 16, not '20'".
std::optional<std::string> apply_scale(std::string_view value, HostOptions& options) {
  const auto scale = whole_number(value, 1, kMaxScale);
  if (!scale) return "a whole number from 1 to " + std::to_string(kMaxScale);
  options.scale = *scale;
  // Kept apart from the value, so that asking for the default size still counts as a choice.
  options.chosen.size = true;
  return std::nullopt;
}

std::optional<std::string> apply_pace(std::string_view value, HostOptions& options) {
  options.chosen.pace = true;
  if (lower_case(value) == "max") {
    options.unthrottled = true;
    return std::nullopt;
  }
  const auto pace = whole_number(value, 1, kMaxPace);
  if (!pace) return "a whole number from 1 to " + std::to_string(kMaxPace) + " or max";
  options.polls_per_second = *pace;
  // Undoes an earlier max: --pace max --pace 20 runs at 20 tests a second.
  options.unthrottled = false;
  return std::nullopt;
}

std::optional<std::string> apply_adapter(std::string_view value, HostOptions& options) {
  for (const Adapters& known : kAdapters) {
    if (lower_case(value) == known.name) {
      options.adapter = known.adapter;
      return std::nullopt;
    }
  }
  return "vga, ega or cga";
}

// Only an empty name is refused here; whether the directory exists is not checked.
std::optional<std::string> apply_capture_dir(std::string_view value, HostOptions& options) {
  if (value.empty()) return "a directory";
  options.capture_dir = value;
  return std::nullopt;
}

// X window numbers as xwininfo and XScreenSaver write them: 0x... or decimal.
std::optional<std::string> apply_window_id(std::string_view value, HostOptions& options) {
  std::string_view digits = value;
  int base = 10;
  // from_chars takes no 0x prefix, so it is cut off and the base changed: 0x1a00003 and 27262979
  // give the same window. A bare "0x" stays decimal and is refused at the x.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  }
  std::uint64_t window = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), window, base);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || window == 0) {
    return "a window number (0x1a00003 or 27262979)";
  }
  // A window number implies the screensaver, so --root need not be given as well.
  options.screensaver = true;
  options.saver_window = window;
  return std::nullopt;
}

// The window build's options, in the order --help lists them.
const Option kWindowOptions[] = {
    {"fullscreen", nullptr, "start in fullscreen", nullptr,
     [](HostOptions& options) {
       options.fullscreen = true;
       options.chosen.fullscreen = true;
     }},
    {"windowed", nullptr, "start in a window", nullptr,
     [](HostOptions& options) {
       options.fullscreen = false;
       options.chosen.fullscreen = true;
     }},
    {"scale", "N", "open the window at N times the screen mode's 4:3 size", apply_scale, nullptr},
    {"pace", "N|max", "N keyboard tests a second (default %d), or max: unthrottled", apply_pace,
     nullptr},
    {"mute", nullptr, "no sound from the speaker", nullptr,
     [](HostOptions& options) {
       options.mute = true;
       options.chosen.sound = true;
     }},
    {"sound", nullptr, "sound from the speaker", nullptr,
     [](HostOptions& options) {
       options.mute = false;
       options.chosen.sound = true;
     }},
    {"no-mouse", nullptr, "the PC has no mouse", nullptr,
     [](HostOptions& options) { options.mouse_present = false; }},
    {"adapter", "vga|ega|cga", "the PC's graphics card (default vga)", apply_adapter, nullptr},
    {"capture-dir", "DIR", "save screenshots and recordings in DIR", apply_capture_dir, nullptr},
    {"reset-settings", nullptr, "forget the settings kept from earlier runs", nullptr,
     [](HostOptions& options) { options.reset_settings = true; }},
    {"from-menu", nullptr, "work in a folder of its own, as the desktop's menu starts it", nullptr,
     [](HostOptions& options) { options.from_menu = true; }},
    {"root", nullptr, "screensaver: draw on the root window (or XSCREENSAVER_WINDOW)", nullptr,
     [](HostOptions& options) { options.screensaver = true; }, true},
    {"window-id", "ID", "screensaver: draw in the window ID made by another program", apply_window_id,
     nullptr, true},
};

// format_name fills in the %s, and replaces just the first one.
constexpr const char* kWindowKeys =
    "Window keys (never passed to the program):\n"
    "  Alt+Enter, F11         fullscreen on and off\n"
    "  PrintScreen, Ctrl+F5   save the screen as a PNG in the pictures folder's dospc/\n"
    "  Ctrl+Shift+F5          start or stop recording the screen as a GIF there\n"
    "  Ctrl+F11, Ctrl+F12     halve, double the pace\n"
    "  Ctrl+F8                sound on and off\n"
    "Closing the window ends the program.\n"
    "The window's size, fullscreen, the pace and the sound are kept for the next\n"
    "run in $XDG_CONFIG_HOME/dospc/%s.toml (~/.config/...); options override them.\n";

// A help text without %d comes back unchanged, so each row of the table can go through here.
std::string format_pace(const char* help, int pace) {
  std::string text = help;
  const auto at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(pace));
  return text;
}

std::string format_name(const char* text, const std::string& name) {
  std::string formatted = text;
  const auto at = formatted.find("%s");
  if (at != std::string::npos) formatted.replace(at, 2, name);
  return formatted;
}

// Pads the left part to 23 characters so that the help texts line up: "--scale N" has 9 and gets
// 14 spaces. A part of 23 or more gets a single space and pushes its help to the right.
std::string option_line(const std::string& left, const std::string& help) {
  std::string line = "  " + left;
  line.append(left.size() < 23 ? 23 - left.size() : 1, ' ');
  return line + help + "\n";
}

std::string help_text(const ProgramInfo& program, const char* usage, HostKind kind) {
  const std::string name = program.name;
  const std::string own = usage ? usage : "";
  // The program's text: what it is, a blank line, then its keys and files.
  const auto split = own.find("\n\n");
  // Keeps the first newline of the blank line, so that about still ends its last line; rest begins
  // after the second. Without a blank line the whole text is about and rest stays empty.
  const std::string about = own.substr(0, split == std::string::npos ? own.size() : split + 1);
  const std::string rest = split == std::string::npos ? "" : own.substr(split + 2);

  std::string text;
  if (kind == HostKind::Window) {
    text = "Usage: " + name + " [OPTION]...\n" + about + "\nOptions:\n";
    for (const Option& option : kWindowOptions) {
      // The same test as in parse_command_line, so the help lists no option the parser would call
      // unknown.
      if (option.screensaver_only && !program.screensaver.start_keys) continue;
      std::string left = std::string("--") + option.name;
      if (option.value_name) left += std::string(" ") + option.value_name;
      text += option_line(left, format_pace(option.help, program.default_polls_per_second));
    }
  } else {
    text = "Usage: " + name + "-headless SCRIPT\n" + about +
           "\nThis build has no window: it runs the program from SCRIPT, a file of keys,\n"
           "mouse moves, clicks, waits and screen dumps on a virtual clock, and exits with\n"
           "the program's status (2 when the script cannot be used). The script language\n"
           "is in headless.md, beside this package's other documents.\n\nOptions:\n";
  }
  text += option_line("-h, --help", "show this help and exit");
  text += option_line("--version", "show the version and exit");
  if (!rest.empty()) text += "\n" + rest;
  if (kind == HostKind::Window) text += "\n" + format_name(kWindowKeys, name);
  text += "\nMore in its manual: man 6 " + name + "\n";
  return text;
}

CommandLine refuse(const std::string& name, const std::string& why) {
  CommandLine line;
  line.action = CommandLine::Action::Refuse;
  line.text = name + ": " + why + "\n";
  return line;
}

}  // namespace

CommandLine parse_command_line(const ProgramInfo& program, const char* usage, HostKind kind, int argc,
                               const char* const argv[]) {
  // For refusals and the version line; help_text adds -headless itself and so gets the program,
  // not this name.
  const std::string name = kind == HostKind::Window ? program.name : std::string(program.name) + "-headless";
  CommandLine line;
  line.options = HostOptions::defaults(program);
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // A lone "-" counts as an operand, as does everything after "--".
    if (options_ended || argument.size() < 2 || argument[0] != '-') {
      if (kind == HostKind::Window) return refuse(name, "unexpected argument '" + std::string(argument) + "'");
      line.operands.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    const auto equals = argument.find('=');
    // Without '=' equals is npos and substr yields the whole argument. "--scale=3" splits into
    // "--scale" and "3"; "--scale=" has an empty value, which is not the same as none.
    const std::string_view key = argument.substr(0, equals);
    std::optional<std::string_view> value;
    if (equals != std::string_view::npos) value = argument.substr(equals + 1);

    // Answered on the spot: a wrong argument after it goes unnoticed, while one before it has
    // already been refused.
    if (key == "--help" || key == "-h" || key == "--version") {
      if (value) return refuse(name, std::string(key) + " takes no value");
      const bool help = key != "--version";
      line.action = help ? CommandLine::Action::ShowHelp : CommandLine::Action::ShowVersion;
      line.text = help ? help_text(program, usage, kind) : name + " " PC_VERSION "\n";
      return line;
    }
    const Option* found = nullptr;
    if (kind == HostKind::Window && key.substr(0, 2) == "--") {
      for (const Option& option : kWindowOptions) {
        if (option.screensaver_only && !program.screensaver.start_keys) continue;
        if (key.substr(2) == option.name) found = &option;
      }
    }
    // XScreenSaver starts its hacks with -root and -window-id.
    if (kind == HostKind::Window && program.screensaver.start_keys && (key == "-root" || key == "-window-id")) {
      // No screensaver_only test here, as the condition above has already asked for a screensaver.
      for (const Option& option : kWindowOptions) {
        if (key.substr(1) == option.name) found = &option;
      }
    }
    if (!found) return refuse(name, "unknown option '" + std::string(key) + "' (" + name + " --help lists them)");
    if (!found->value_name) {
      if (value) return refuse(name, std::string(key) + " takes no value");
      found->set(line.options);
      continue;
    }
    if (!value) {
      if (i + 1 >= argc) return refuse(name, std::string(key) + " needs a value: " + found->value_name);
      // The next argument is the value even when it starts with a dash; moving i keeps the loop
      // from reading it again as an option.
      value = argv[++i];
    }
    if (const auto wrong = found->apply(*value, line.options)) {
      return refuse(name, std::string(key) + " wants " + *wrong + ", not '" + std::string(*value) + "'");
    }
  }
  if (kind == HostKind::Headless && line.operands.size() != 1) {
    CommandLine usage_line;
    usage_line.action = CommandLine::Action::Refuse;
    // argc can be 0, and then name stands in for argv[0].
    usage_line.text = "usage: " + std::string(argc > 0 ? argv[0] : name.c_str()) + " SCRIPT\n";
    return usage_line;
  }
  return line;
}

}  // namespace pc::hostlib
