/*
 * Locates files installed beside or relative to the executable, and sets up a program's own folder
 * with copies of its examples. The paths are built from executable_dir, whose trailing slash is
 * harmless because they are joined as filesystem paths. Searches try candidates in order and
 * settle on the first that exists; shipped_examples gives the list that prepare_work_folder can
 * copy.
 */
#include "shipped_files.h"

#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "user_dirs.h"

namespace pc::hostlib {
namespace {

namespace fs = std::filesystem;

// Where shipped files are, nearest first: beside the executable (a build
// tree), then the data folder relative to it (an installed tree, wherever
// its prefix was moved).
std::vector<fs::path> shipped_dirs(const std::string& executable_dir) {
  std::vector<fs::path> dirs{fs::path(executable_dir)};
#ifdef PC_DATA_DIR_FROM_BIN
  dirs.push_back(fs::path(executable_dir) / PC_DATA_DIR_FROM_BIN);
#endif
  return dirs;
}

// The error_code form makes a missing or unreadable path count as false instead of throwing.
bool regular(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

}  // namespace

std::string executable_dir() {
  char executable[PATH_MAX];
  // readlink adds no terminator, so the string is built from the length it returns.
  const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
  if (length <= 0) return "";
  std::string directory(executable, static_cast<std::size_t>(length));
  // Keeps the slash: /opt/bin/zolt has its last one at index 8, so erasing from 9 leaves
  // /opt/bin/.
  directory.erase(directory.find_last_of('/') + 1);
  return directory;
}

// The prefix is joined to the dot at compile time, so the macro must be a string literal.
std::string app_id(const std::string& program_name) { return PC_APP_ID_PREFIX "." + program_name; }

std::string find_icon(const std::string& executable_dir, const std::string& program_name, int size) {
  const std::string name = app_id(program_name) + ".png";
  const std::string side = std::to_string(size);
  const fs::path candidates[] = {
      fs::path(executable_dir) / PC_ICON_DIR_FROM_BIN / (side + "x" + side) / "apps" / name,
      fs::path(executable_dir) / PC_BUILD_ICON_DIR_FROM_BIN / program_name / side / name,
  };
  for (const fs::path& candidate : candidates) {
    if (regular(candidate)) return candidate.lexically_normal().string();
  }
  return "";
}

std::vector<std::string> shipped_examples(const std::string& executable_dir, const std::string& patterns) {
  std::vector<std::string> found;
  std::istringstream words(patterns);
  std::string pattern;
  while (words >> pattern) {
    const bool whole_folder = pattern.size() > 2 && pattern.compare(pattern.size() - 2, 2, "/*") == 0;
    for (const fs::path& dir : shipped_dirs(executable_dir)) {
      if (!whole_folder) {
        if (!regular(dir / pattern)) continue;
        found.push_back((dir / pattern).lexically_normal().string());
        break;
      }
      const fs::path folder = dir / pattern.substr(0, pattern.size() - 2);
      std::error_code error;
      if (!fs::is_directory(folder, error)) continue;
      for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        // Subfolders are passed over, and the files come in whatever order the directory gives
        // them.
        if (regular(entry.path())) found.push_back(entry.path().lexically_normal().string());
      }
      // The first place that has the folder wins, even if it is empty; folders from two places are
      // not merged.
      break;
    }
  }
  return found;
}

std::string work_folder(const std::string& documents_dir, const std::string& program_name) {
  return documents_dir + "/" + kOwnFolder + "/" + program_name;
}

bool prepare_work_folder(const std::string& folder, const std::vector<std::string>& examples, std::string& error) {
  std::error_code failure;
  // Returning before the copying is what keeps examples the user deleted from coming back.
  if (fs::is_directory(folder, failure)) return true;
  // create_directories also returns false when the folder already exists, so one made in the
  // meantime is accepted by the second test.
  if (!fs::create_directories(folder, failure) && !fs::is_directory(folder)) {
    error = folder + ": " + (failure ? failure.message() : "not a folder");
    return false;
  }
  // A copy that fails leaves the folder as good as it gets; the program
  // still runs in it.
  for (const std::string& example : examples) {
    // Only the file name is kept, so of two examples with the same name the first one copied
    // stays.
    fs::copy_file(example, fs::path(folder) / fs::path(example).filename(), fs::copy_options::skip_existing,
                  failure);
  }
  return true;
}

std::string home_relative(const std::string& path, const std::string& home) {
  // The size test rules out an empty home and "/". The slash test keeps home /home/u from matching
  // /home/user2, while /home/u/a.txt becomes ~/a.txt.
  if (home.size() > 1 && path.compare(0, home.size(), home) == 0 &&
      (path.size() == home.size() || path[home.size()] == '/')) {
    return "~" + path.substr(home.size());
  }
  return path;
}

}  // namespace pc::hostlib
