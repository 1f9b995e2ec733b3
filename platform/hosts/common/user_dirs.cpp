#include "user_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "small_file.h"

namespace pc::hostlib {
namespace {

// The XDG rule: a variable that is unset, empty or not an absolute path is
// as good as absent.
// The desktop writes a dozen lines; what is not a regular file of a
// reasonable size is as good as absent.
constexpr std::size_t kMaxUserDirsBytes = 64 * 1024;

// The XDG rule: a variable that is unset, empty or not an absolute path is
// as good as absent.
std::string absolute_or(const char* value, const std::string& fallback) {
  if (value && value[0] == '/') return value;
  return fallback;
}

std::string home_directory(const Environment& environment) {
  if (const char* home = environment("HOME"); home && home[0] == '/') return home;
  // Started without HOME (some service managers): the password database.
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "/";
}

}  // namespace

std::string user_dir_entry(const std::string& text, const std::string& name, const std::string& home) {
  std::istringstream lines(text);
  std::string line, found;
  while (std::getline(lines, line)) {
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    // The name, equals sign and opening quote must be adjacent, so NAME = "x" or an unquoted value
    // is skipped.
    if (line.compare(start, name.size() + 2, name + "=\"") != 0) continue;
    // A shell-quoted value, "$HOME/..." or an absolute path; the last line wins.
    std::string value;
    bool closed = false;
    for (std::size_t i = start + name.size() + 2; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        value += line[++i];
      } else if (line[i] == '"') {
        closed = true;
        break;
      } else {
        value += line[i];
      }
    }
    if (!closed) continue;
    // Only a whole $HOME expands: $HOMER/x stays as it is and is then dropped for not starting
    // with a slash.
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
      value = home + value.substr(5);
    }
    // An unusable later line leaves an earlier good value standing.
    if (!value.empty() && value[0] == '/') found = value;
  }
  while (found.size() > 1 && found.back() == '/') found.pop_back();
  return found;
}

UserDirs user_dirs(const Environment& environment) {
  UserDirs dirs;
  dirs.home = home_directory(environment);
  const std::string home = dirs.home == "/" ? "" : dirs.home;
  dirs.config_home = absolute_or(environment("XDG_CONFIG_HOME"), home + "/.config");
  dirs.data_home = absolute_or(environment("XDG_DATA_HOME"), home + "/.local/share");
  std::string text, why;
  read_small_file(dirs.config_home + "/user-dirs.dirs", kMaxUserDirsBytes, text, why);
  dirs.pictures = user_dir_entry(text, "XDG_PICTURES_DIR", home);
  if (dirs.pictures.empty()) dirs.pictures = home + "/Pictures";
  dirs.documents = user_dir_entry(text, "XDG_DOCUMENTS_DIR", home);
  if (dirs.documents.empty()) dirs.documents = home + "/Documents";
  return dirs;
}

std::string capture_folder(const UserDirs& dirs) { return dirs.pictures + "/" + kOwnFolder; }

UserDirs user_dirs() {
  return user_dirs([](const char* name) -> const char* { return std::getenv(name); });
}

}  // namespace pc::hostlib
