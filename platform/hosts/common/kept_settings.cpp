/*
 * Turns a program's settings into a small TOML file and back, and lays them under what the command
 * line chose. SettingsFile::read loads the text, has parse_settings check it and remembers the
 * result; save compares against that memory and writes only a difference. One flag, cleared by
 * read when the file must stay as it is, turns later saves into no-ops until forget sets it again.
 * So read comes before the first save: without it, neither the memory nor the flag reflects the
 * file.
 */
#include "kept_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <toml++/toml.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "atomic_file.h"
#include "small_file.h"
#include "toml_bounds.h"
#include "user_dirs.h"

namespace pc::hostlib {
namespace {

// The format's version: a file of a later one is left alone.
constexpr std::int64_t kVersion = 1;
// These limits are checked on the 64-bit values from the file, before they are narrowed to int.
constexpr std::int64_t kMaxWindowSide = 32767;
constexpr std::int64_t kMaxPace = 1000000;

// A reason is one line on the terminal whatever it quotes (a parser's
// description, a path): control characters are written as escapes.
std::string one_line(const std::string& text) {
  std::string line;
  for (const char c : text) {
    // The cast matters where char is signed: bytes of 0x80 and up would be negative and count as
    // control characters. With it, UTF-8 text passes unchanged, while an escape byte becomes the
    // four characters \x1B.
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
      line += c;
    } else {
      char code[8];
      std::snprintf(code, sizeof code, c == '\n' ? "\\n" : "\\x%02X", static_cast<unsigned char>(c));
      line += code;
    }
  }
  return line;
}

std::string at_line(const toml::node& node, const std::string& what) {
  return "line " + std::to_string(node.source().begin.line) + ": " + what;
}

// A missing key is no error: value keeps its default and the result is true. The readers below
// follow the same rule. value_exact does not convert, so fullscreen = 1 is refused.
bool read_flag(const toml::table& table, const char* key, bool& value, std::string& why) {
  const toml::node* node = table.get(key);
  if (!node) return true;
  if (const auto flag = node->value_exact<bool>()) {
    value = *flag;
    return true;
  }
  why = at_line(*node, std::string(key) + " must be true or false");
  return false;
}

bool read_window(const toml::table& table, KeptSettings& settings, std::string& why) {
  const toml::node* node = table.get("window");
  if (!node) return true;
  const toml::array* size = node->as_array();
  // Both sides are checked before either is stored, so a window is kept whole or not at all: [640,
  // 0] is refused and leaves both at 0.
  if (size && size->size() == 2) {
    const auto width = (*size)[0].value_exact<std::int64_t>(), height = (*size)[1].value_exact<std::int64_t>();
    if (width && height && *width >= 1 && *height >= 1 && *width <= kMaxWindowSide && *height <= kMaxWindowSide) {
      settings.window_width = static_cast<int>(*width);
      settings.window_height = static_cast<int>(*height);
      return true;
    }
  }
  why = at_line(*node, "window must be [width, height] in pixels");
  return false;
}

bool read_pace(const toml::table& table, KeptSettings& settings, std::string& why) {
  const toml::node* node = table.get("pace");
  if (!node) return true;
  // Zero is refused here, since in KeptSettings it means that no pace was kept. Leaving the key
  // out says that.
  if (const auto pace = node->value_exact<std::int64_t>(); pace && *pace >= 1 && *pace <= kMaxPace) {
    settings.polls_per_second = static_cast<int>(*pace);
    return true;
  }
  if (const auto word = node->value_exact<std::string>()) {
    std::string lower = *word;
    // The word is matched in any case, so "MAX" works as well. The number stays 0 then, and
    // unthrottled alone carries the choice.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "max") {
      settings.unthrottled = true;
      return true;
    }
  }
  why = at_line(*node, "pace must be a whole number from 1 to " + std::to_string(kMaxPace) + " or \"max\"");
  return false;
}

}  // namespace

// Written out in a fixed order, the version first (toml++ would sort the
// keys); only numbers, true/false and "max", so nothing needs quoting.
std::string format_settings(const KeptSettings& settings, const std::string& program_name) {
  std::ostringstream text;
  text << "# " << program_name << "'s settings, kept from run to run (" << program_name
       << " --reset-settings forgets them).\n"
       << "version = " << kVersion << "\n";
  // Values that mean "none kept" are left out, so that parse_settings finds no key and restores
  // the same default. A written 0 would be refused when read back.
  if (settings.window_width > 0 && settings.window_height > 0) {
    text << "window = [" << settings.window_width << ", " << settings.window_height << "]  # width, height\n";
  }
  text << "fullscreen = " << (settings.fullscreen ? "true" : "false") << "\n";
  // Unthrottled wins over a number, as the file has one pace key for both fields. A pace of 500
  // held alongside it is not written.
  if (settings.unthrottled) {
    text << "pace = \"max\"\n";
  } else if (settings.polls_per_second > 0) {
    text << "pace = " << settings.polls_per_second << "  # keyboard tests a second\n";
  }
  text << "sound = " << (settings.sound ? "true" : "false") << "\n";
  return text.str();
}

bool parse_settings(std::string_view text, KeptSettings& settings, std::string& why) {
  if (text.size() > kMaxSettingsBytes) {
    why = "larger than " + std::to_string(kMaxSettingsBytes / 1024) + " KiB, which no settings file is";
    return false;
  }
  std::string parser_text;
  if (!bound_toml_text(text, parser_text, why)) return false;
  toml::table table;
  try {
    table = toml::parse(parser_text);
  } catch (const toml::parse_error& error) {
    why = one_line("line " + std::to_string(error.source().begin.line) + ": " + std::string(error.description()));
    return false;
  }
  // The version is checked before the other keys, so a later format is reported as newer and not
  // as a mistake in some key whose meaning changed.
  const toml::node* version = table.get("version");
  const auto number = version ? version->value_exact<std::int64_t>() : std::nullopt;
  if (!number || *number < 1) {
    why = version ? at_line(*version, "version must be a whole number") : "it has no version";
    return false;
  }
  if (*number > kVersion) {
    why = "written by a newer version of the program (settings version " + std::to_string(*number) + ")";
    return false;
  }
  // Values gather in a local copy, so a bad key halfway through leaves the caller's settings
  // untouched. Keys that no reader asks for are ignored.
  KeptSettings read;
  if (!read_window(table, read, why) || !read_flag(table, "fullscreen", read.fullscreen, why) ||
      !read_pace(table, read, why) || !read_flag(table, "sound", read.sound, why)) {
    return false;
  }
  settings = read;
  return true;
}

void apply_kept(const KeptSettings& kept, HostOptions& options) {
  // Testing the width is enough for parsed settings, because read_window sets both sides together.
  if (!options.chosen.size && kept.window_width > 0) {
    options.window_width = kept.window_width;
    options.window_height = kept.window_height;
  }
  if (!options.chosen.fullscreen) options.fullscreen = kept.fullscreen;
  // The two pace fields move together: a kept number also clears an unthrottled default. When
  // "max" was kept, the number already in options stays as it is.
  if (!options.chosen.pace && (kept.unthrottled || kept.polls_per_second > 0)) {
    options.unthrottled = kept.unthrottled;
    if (kept.polls_per_second > 0) options.polls_per_second = kept.polls_per_second;
  }
  if (!options.chosen.sound) options.mute = !kept.sound;
}

KeptSettings SettingsFile::read(std::string& message) {
  message.clear();
  written_ = KeptSettings{};
  std::string text, why;
  const SmallFileRead got = read_small_file(path_, kMaxSettingsBytes, text, why);
  if (got == SmallFileRead::missing) return written_;  // never kept yet
  KeptSettings settings;
  // A refused read skips the parser, and why then holds the reader's reason. Otherwise
  // parse_settings gives it.
  if (got == SmallFileRead::refused || !parse_settings(text, settings, why)) {
    message = one_line(path_ + ": " + why + "; not used, and left as it is");
    writable_ = false;
    return written_;
  }
  // A file the user made read-only keeps what it says: used, never
  // written. (Root may write anything, so the mode is asked as well.)
  struct stat status {};
  // A mode of 0444 has none of the 0222 write bits and counts as read-only even for root.
  // AT_EACCESS asks for the effective user, whose rights decide a write. If stat fails, the file
  // is still treated as writable.
  if (stat(path_.c_str(), &status) == 0 &&
      ((status.st_mode & 0222) == 0 || faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0)) {
    message = one_line(path_ + ": read-only, so what changes in this run is not kept");
    writable_ = false;
  }
  written_ = settings;
  return settings;
}

bool SettingsFile::save(const KeptSettings& settings, std::string& error) {
  // A file that must not be written counts as success too: read has already given the message, and
  // repeating it at each change would help nobody.
  if (!writable_ || settings == written_) return true;
  // The stem undoes settings_path: "snake.toml" gives "snake" for the heading.
  std::string program = std::filesystem::path(path_).stem().string();
  if (!write_file_atomically(path_, format_settings(settings, program), error)) return false;
  // Remembered only after a successful write, so the same settings are tried again at the next
  // save.
  written_ = settings;
  return true;
}

bool SettingsFile::forget(std::string& error) {
  // With the defaults as the last known state, saving unchanged defaults afterwards does not
  // create the file again.
  written_ = KeptSettings{};
  writable_ = true;
  if (std::remove(path_.c_str()) == 0 || errno == ENOENT) return true;
  error = path_ + ": " + std::strerror(errno);
  return false;
}

std::string settings_path(const std::string& config_home, const std::string& program_name) {
  return config_home + "/" + kOwnFolder + "/" + program_name + ".toml";
}

}  // namespace pc::hostlib
