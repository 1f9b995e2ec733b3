// The user's folders as the desktop names them: the XDG base directories
// ($XDG_CONFIG_HOME, $XDG_DATA_HOME) and the pictures and documents folders
// of user-dirs.dirs, each with its usual default under the home directory.
#pragma once

#include <functional>
#include <string>

namespace pc::hostlib {

// Looks up an environment variable (std::getenv, or a test's table); null
// when it is not set.
using Environment = std::function<const char*(const char* name)>;

struct UserDirs {
  std::string home;
  std::string config_home;  // settings
  std::string data_home;
  std::string pictures;     // screenshots and recordings go to its dospc/
  std::string documents;
};

// The programs' own folder in each of those: their settings in
// config_home's, the menu's work folders in documents', captures in
// pictures'. The README and docs/desktop.md name it (a test holds them to it).
inline constexpr const char* kOwnFolder = "dospc";

// Where screenshots and recordings go unless --capture-dir says.
std::string capture_folder(const UserDirs& dirs);

UserDirs user_dirs(const Environment& environment);
UserDirs user_dirs();  // of this process

// The value of one NAME="..." line of user-dirs.dirs text ($HOME expanded),
// or empty when the text has none usable.
std::string user_dir_entry(const std::string& text, const std::string& name, const std::string& home);

}  // namespace pc::hostlib
