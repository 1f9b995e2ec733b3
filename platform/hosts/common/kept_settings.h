// The settings a window program keeps for its user between runs: window
// size, fullscreen, pace and sound, in $XDG_CONFIG_HOME/dospc/<program>.toml.
// Read at start under the command line (what it names wins, for that run),
// written whenever one of them changes in the window.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host_options.h"

namespace pc::hostlib {

struct KeptSettings {
  int window_width = 0, window_height = 0;  // 0: none kept, the size that fits
  bool fullscreen = false;
  int polls_per_second = 0;                 // 0: the program's own pace
  bool unthrottled = false;
  bool sound = true;
  bool operator==(const KeptSettings&) const = default;
};

// Settings are a few lines; a file many times larger is not ours.
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

// The file's text, and back. parse_settings gives false with a one-line
// reason for text that is not a settings file of this version or older.
std::string format_settings(const KeptSettings& settings, const std::string& program_name);
bool parse_settings(std::string_view text, KeptSettings& settings, std::string& why);

// The kept settings under the command line's: only what it did not name.
void apply_kept(const KeptSettings& kept, HostOptions& options);

class SettingsFile {
 public:
  explicit SettingsFile(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }

  // The settings kept, or the defaults: a missing file silently; one that
  // cannot be read, is not a regular file, is broken or newer, with a
  // one-line message, and such a file is then never written over this run
  // (nothing of the user's is lost). A read-only file is used and said to
  // be kept from changes.
  KeptSettings read(std::string& message);
  // Writes the settings when they differ from those last read or written.
  // False, with the reason, when it could not.
  bool save(const KeptSettings& settings, std::string& error);
  // Removes the file; false, with the reason, when it is there and stays.
  bool forget(std::string& error);

 private:
  std::string path_;
  KeptSettings written_;
  bool writable_ = true;
};

// $XDG_CONFIG_HOME/dospc/<program>.toml
std::string settings_path(const std::string& config_home, const std::string& program_name);

}  // namespace pc::hostlib
