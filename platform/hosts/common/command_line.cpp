/*
 * Turns the words of a command line into a CommandLine: options to run with, or a text to show or
 * refuse with. One table, kWindowOptions, holds each option's name, help, manual paragraph and the
 * function that writes it into HostOptions, so the parser, the help text and option_table all read
 * the same entries. A value function returns what it would have accepted when the value is wrong,
 * and the parser builds the refusal around those words. Nothing here prints or exits; the caller
 * acts on the returned action.
 */
#include "command_line.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "hotkeys.h"

#ifndef PC_VERSION
// Must be a string literal: the version answer joins it to its neighbours at compile time.
#define PC_VERSION "unknown"
#endif

namespace pc::hostlib {
namespace {

// The manual paragraph of --scale spells this limit out as 16, so the two change together.
constexpr int kMaxScale = 16;
constexpr int kMaxPace = 1000000;

struct Adapters {
  const char* name;
  Adapter adapter;
};
// Names stay in lower case, because apply_adapter lowers the user's word before comparing.
constexpr Adapters kAdapters[] = {{"vga", Adapter::VGA}, {"ega", Adapter::EGA}, {"cga", Adapter::CGA}};

// Sets what a value means in the options, or says what is wrong with it.
using ApplyValue = std::optional<std::string> (*)(std::string_view value, HostOptions& options);

// In help and manual, %d is the program's own pace and %s its name; in the
// manual `x` is a name or value set apart (italic on the manual page).
struct Option {
  // Without the leading dashes; the parser strips them before it compares.
  const char* name;
  // Also decides which function the parser calls: `apply` when this is set, `set` when it is null.
  // Neither pointer is tested first, so an entry must fill the matching one.
  const char* value_name;  // null for a switch
  const char* help;        // one line of --help and of the README's table
  const char* manual;      // the manual page's paragraph
  ApplyValue apply;        // for options with a value
  void (*set)(HostOptions& options);  // for switches
  bool screensaver_only = false;      // only a program that runs as a screensaver has it
};

// The whole text must be a number within low and high, both included. from_chars stops at the
// first character it cannot use, so "4x" leaves `end` short and is refused, as are an empty text,
// a leading blank or plus sign, and a number too large for int.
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
  // Through unsigned char, since tolower is undefined for the negative values a plain char may
  // have.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::optional<std::string> apply_scale(std::string_view value, HostOptions& options) {
  const auto scale = whole_number(value, 1, kMaxScale);
  // Worded to follow "wants" in the parser's message: "--scale wants a whole number from 1 to 16,
  // not '20'".
  if (!scale) return "a whole number from 1 to " + std::to_string(kMaxScale);
  options.scale = *scale;
  // Records that the command line gave the size, which the value alone cannot tell from a default.
  options.chosen.size = true;
  return std::nullopt;
}

std::optional<std::string> apply_pace(std::string_view value, HostOptions& options) {
  // Set before the value is checked, which does no harm: a refusal carries a fresh CommandLine and
  // these options are dropped.
  options.chosen.pace = true;
  if (lower_case(value) == "max") {
    // polls_per_second keeps its earlier number here; only the flag says that it does not limit
    // the program.
    options.unthrottled = true;
    return std::nullopt;
  }
  const auto pace = whole_number(value, 1, kMaxPace);
  if (!pace) return "a whole number from 1 to " + std::to_string(kMaxPace) + " or max";
  options.polls_per_second = *pace;
  // The last option wins: "--pace max --pace 400" ends throttled at 400.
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

std::optional<std::string> apply_capture_dir(std::string_view value, HostOptions& options) {
  if (value.empty()) return "a directory";
  options.capture_dir = value;
  return std::nullopt;
}

// X window numbers as xwininfo and XScreenSaver write them: 0x... or decimal.
std::optional<std::string> apply_window_id(std::string_view value, HostOptions& options) {
  std::string_view digits = value;
  int base = 10;
  // from_chars takes no 0x prefix itself, so it is cut off and the base set instead. A bare "0x"
  // is too short for this branch and fails below as decimal, with the x left over.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  }
  std::uint64_t window = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), window, base);
  // Zero is refused because X uses it for no window. 0x1a00003 and 27262979 pass as the same
  // number.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || window == 0) {
    return "a window number (0x1a00003 or 27262979)";
  }
  // Naming a window is enough to run as a screensaver; --root is not needed beside it.
  options.screensaver = true;
  options.saver_window = window;
  return std::nullopt;
}

// The window build's options, in the order --help lists them.
const Option kWindowOptions[] = {
    {"fullscreen", nullptr, "start in fullscreen", "Start in fullscreen.", nullptr,
     [](HostOptions& options) {
       // Switches run in the order given, so of --fullscreen and --windowed the later one holds.
       options.fullscreen = true;
       options.chosen.fullscreen = true;
     }},
    {"windowed", nullptr, "start in a window", "Start in a window, also when fullscreen was kept from the last run.",
     nullptr,
     [](HostOptions& options) {
       // False may also be the default, so `chosen` is what shows that a window was asked for.
       options.fullscreen = false;
       options.chosen.fullscreen = true;
     }},
    {"scale", "N", "open the window at N times the screen mode's 4:3 size",
     "Open the window at `N` times the screen mode's 4:3 size (640 × 480), from 1 to 16; a size larger than "
     "the screen is reduced to the largest that fits, with one line saying so.",
     apply_scale, nullptr},
    {"pace", "N|max", "N keyboard tests a second instead of %d, or max: unthrottled",
     "Let the program test the keyboard `N` times a second (%d by default), or as often as it likes with "
     "`max`; Ctrl+F11 and Ctrl+F12 halve and double the pace from there.",
     apply_pace, nullptr},
    {"mute", nullptr, "no sound from the speaker", "Leave the speaker silent.", nullptr,
     [](HostOptions& options) {
       options.mute = true;
       options.chosen.sound = true;
     }},
    {"sound", nullptr, "sound from the speaker", "Let the speaker sound, also when it was kept silent.", nullptr,
     [](HostOptions& options) {
       // The counterpart of --mute: both mark the sound as chosen, and the later of the two
       // decides.
       options.mute = false;
       options.chosen.sound = true;
     }},
    {"no-mouse", nullptr, "the PC has no mouse", "The PC has no mouse.", nullptr,
     [](HostOptions& options) { options.mouse_present = false; }},
    {"adapter", "vga|ega|cga", "the PC's graphics card (default vga)",
     "The graphics card of the PC (VGA by default): 640 × 480 in 16 colours, 640 × 350 in 16 colours, or "
     "320 × 200 in 4 colours.",
     apply_adapter, nullptr},
    {"capture-dir", "DIR", "save screenshots and recordings in DIR",
     "Save screenshots and recordings in `DIR` instead of the pictures folder's `dospc/`.", apply_capture_dir, nullptr},
    {"reset-settings", nullptr, "forget the settings kept from earlier runs",
     "Forget the settings kept from earlier runs and start with the program's own.", nullptr,
     [](HostOptions& options) { options.reset_settings = true; }},
    {"from-menu", nullptr, "work in a folder of its own, as the desktop's menu starts it",
     "Work in a folder of its own, `~/Documents/dospc/%s` (in the documents folder that `user-dirs.dirs` "
     "names), made on the first start with the shipped example files in it; the window's title names it. "
     "This is how the desktop's menu starts %s.",
     nullptr, [](HostOptions& options) { options.from_menu = true; }},
    {"root", nullptr, "screensaver: draw on the root window (or XSCREENSAVER_WINDOW)",
     "Run as a screensaver on the root window, or in the window that `XSCREENSAVER_WINDOW` names: at that "
     "window's size, without sound, leaving keys and the pointer to the screensaver. SIGTERM ends it at once. "
     "XScreenSaver's `-root` is the same.",
     nullptr, [](HostOptions& options) { options.screensaver = true; }, true},
    {"window-id", "ID", "screensaver: draw in the window ID made by another program",
     "The same in the window numbered `ID` (hexadecimal 0x1a00003 or decimal), made by another program; "
     "XScreenSaver's `-window-id ID` is the same.",
     apply_window_id, nullptr, true},
};

// Every build answers these before any other option.
struct Answer {
  // Spellings are separated by a comma and a blank, which option_table relies on to split them.
  // The parser tests for these words itself, so a new entry here needs a branch there too.
  const char* names;
  const char* help;
  const char* manual;
};
constexpr Answer kAnswers[] = {
    {"-h, --help", "show this help and exit", "Print a summary of the options and keys, and exit."},
    {"--version", "show the version and exit", "Print the version, and exit."},
};

constexpr const char* kWindowKeysAfter =
    "Closing the window ends the program.\n"
    "The window's size, fullscreen, the pace and the sound are kept for the next\n"
    "run in $XDG_CONFIG_HOME/dospc/%s.toml (~/.config/...); options override them.\n";

std::string format_pace(const char* help, int pace) {
  std::string text = help;
  const auto at = text.find("%d");
  // Replaces the first %d only, so a text can show the pace once.
  if (at != std::string::npos) text.replace(at, 2, std::to_string(pace));
  return text;
}

std::string format_name(const char* text, const std::string& name) {
  std::string formatted = text;
  // The search goes on behind the inserted name, so a name that itself held %s could not make the
  // loop run forever.
  for (auto at = formatted.find("%s"); at != std::string::npos; at = formatted.find("%s", at + name.size())) {
    formatted.replace(at, 2, name);
  }
  return formatted;
}

// A null program means the table for no program in particular, which lists the screensaver options
// too.
bool offered(const Option& option, const ProgramInfo* program) {
  return !option.screensaver_only || !program || program->screensaver.start_keys;
}

std::string option_terms(const Option& option) {
  std::string terms = std::string("--") + option.name;
  if (option.value_name) terms += std::string(" ") + option.value_name;
  return terms;
}

std::string option_line(const std::string& left, const std::string& help) {
  std::string line = "  " + left;
  // Help starts in one column: "--scale N" has 9 characters and gets 14 blanks. A term of 23 or
  // more gets a single blank and pushes its help to the right.
  line.append(left.size() < 23 ? 23 - left.size() : 1, ' ');
  return line + help + "\n";
}

std::string help_text(const ProgramInfo& program, const char* usage, HostKind kind) {
  const std::string name = program.name;
  const std::string own = usage ? usage : "";
  // The program's text: what it is, a blank line, then its keys and files.
  const auto split = own.find("\n\n");
  // Keeps the first of the two newlines, so the description ends its line; the second is dropped
  // and `rest` begins right after it. Without a blank line the whole text is the description.
  const std::string about = own.substr(0, split == std::string::npos ? own.size() : split + 1);
  const std::string rest = split == std::string::npos ? "" : own.substr(split + 2);

  std::string text;
  if (kind == HostKind::Window) {
    text = "Usage: " + name + " [OPTION]...\n" + about + "\nOptions:\n";
    for (const Option& option : kWindowOptions) {
      if (offered(option, &program)) {
        text += option_line(option_terms(option), format_pace(option.help, program.default_polls_per_second));
      }
    }
  } else {
    text = "Usage: " + name + "-headless SCRIPT\n" + about +
           "\nThis build has no window: it runs the program from SCRIPT, a file of keys,\n"
           "mouse moves, clicks, waits and screen dumps on a virtual clock, and exits with\n"
           "the program's status (2 when the script cannot be used). The script language\n"
           "is in headless.md, beside this package's other documents.\n\nOptions:\n";
  }
  for (const Answer& answer : kAnswers) text += option_line(answer.names, answer.help);
  if (!rest.empty()) text += "\n" + rest;
  if (kind == HostKind::Window) {
    text += "\nWindow keys (never passed to the program):\n";
    for (const HotkeyEntry& hotkey : hotkey_table()) text += option_line(hotkey.keys, hotkey.help);
    text += format_name(kWindowKeysAfter, name);
  }
  text += "\nMore in its manual: man 6 " + name + "\n";
  return text;
}

// Starts from a new CommandLine, so options read before the mistake do not reach the caller.
CommandLine refuse(const std::string& name, const std::string& why) {
  CommandLine line;
  line.action = CommandLine::Action::Refuse;
  line.text = name + ": " + why + "\n";
  return line;
}

}  // namespace

// Reads from left to right and returns at the first mistake or the first --help or --version. So
// "--mute --help --bogus" shows the help, while "--bogus --help" is refused. A headless build has
// no options besides those answers; it takes one operand, the script.
CommandLine parse_command_line(const ProgramInfo& program, const char* usage, HostKind kind, int argc,
                               const char* const argv[]) {
  const std::string name = kind == HostKind::Window ? program.name : std::string(program.name) + "-headless";
  CommandLine line;
  // Starts from the program's defaults, so each option changes only its own fields.
  line.options = HostOptions::defaults(program);
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // A lone "-" and an empty word count as operands, as does everything after "--".
    if (options_ended || argument.size() < 2 || argument[0] != '-') {
      if (kind == HostKind::Window) return refuse(name, "unexpected argument '" + std::string(argument) + "'");
      line.operands.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    // Cut at the first equals sign, so a value may contain others: "--capture-dir=a=b" gives the
    // directory "a=b".
    const auto equals = argument.find('=');
    const std::string_view key = argument.substr(0, equals);
    // Optional, to tell "--mute=" from "--mute": the first has a value, though an empty one, and
    // is refused.
    std::optional<std::string_view> value;
    if (equals != std::string_view::npos) value = argument.substr(equals + 1);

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
        // An option the program does not offer stays unfound and is refused as unknown, in step
        // with its absence from the help.
        if (offered(option, &program) && key.substr(2) == option.name) found = &option;
      }
    }
    // XScreenSaver starts its hacks with -root and -window-id.
    if (kind == HostKind::Window && program.screensaver.start_keys && (key == "-root" || key == "-window-id")) {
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
      // Takes the next word whatever it begins with, and moves `i` on so that the loop does not
      // read it again as an option.
      value = argv[++i];
    }
    if (const auto wrong = found->apply(*value, line.options)) {
      return refuse(name, std::string(key) + " wants " + *wrong + ", not '" + std::string(*value) + "'");
    }
  }
  // Checked after the loop, so that --help and --version are answered without a script.
  if (kind == HostKind::Headless && line.operands.size() != 1) {
    CommandLine usage_line;
    usage_line.action = CommandLine::Action::Refuse;
    usage_line.text = "usage: " + std::string(argc > 0 ? argv[0] : name.c_str()) + " SCRIPT\n";
    return usage_line;
  }
  return line;
}

std::vector<OptionEntry> option_table(const ProgramInfo* program) {
  const std::string name = program ? program->name : "PROGRAM";
  const int pace = program ? program->default_polls_per_second : 0;
  // The name goes in first, then the pace; with no program the words "the program's own" stand
  // where the number would.
  const auto fill = [&](const char* text) {
    std::string filled = format_name(text, name);
    if (!program) {
      const auto at = filled.find("%d");
      if (at != std::string::npos) filled.replace(at, 2, "the program's own");
      return filled;
    }
    return format_pace(filled.c_str(), pace);
  };
  std::vector<OptionEntry> table;
  for (const Option& option : kWindowOptions) {
    if (offered(option, program)) table.push_back({{option_terms(option)}, fill(option.help), fill(option.manual)});
  }
  for (const Answer& answer : kAnswers) {
    OptionEntry entry{{}, answer.help, answer.manual};
    std::string_view names = answer.names;
    // Takes "-h, --help" apart into two terms; the last name has no comma behind it and is added
    // after the loop.
    for (auto comma = names.find(", "); comma != std::string_view::npos; comma = names.find(", ")) {
      entry.terms.emplace_back(names.substr(0, comma));
      names.remove_prefix(comma + 2);
    }
    entry.terms.emplace_back(names);
    table.push_back(entry);
  }
  return table;
}

}  // namespace pc::hostlib
