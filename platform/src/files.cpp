// Reading and replacing the files a program names.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "file_names.h"
#include "pc/files.h"
#include "pc/host.h"
#include "pc_writer/file_writer.h"

namespace pc {

namespace {

bool is_regular(const char* name) {
  struct stat status;
  return stat(name, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::FILE* open_regular_file(const char* name) {
  if (!name || !is_regular(name)) return nullptr;
  // The first test spares a device the open; this one, on what was really
  // opened, closes the gap in which the name could change. Opening without
  // waiting means a FIFO that took the name meanwhile cannot block.
  const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* file = fdopen(fd, "r");
  if (!file) ::close(fd);
  return file;
}

bool replace_file(const char* name, const std::string& contents) {
  std::string reason;
  if (!name || !writer::write_file(name, contents, reason)) return false;
  // Where the host keeps files elsewhere as well (the browser's storage),
  // the save is done once it has kept them there.
  Host* host = current_host();
  return !host || host->keep_file(name);
}

// A name typed at a program's prompt finds its file as it did on MS-DOS,
// whatever the case of either; a save replaces the file a load would find.
std::FILE* open_user_file(const char* name) {
  return name ? open_regular_file(detail::matching_case(detail::host_name(name)).c_str()) : nullptr;
}

bool save_user_file(const char* name, const std::string& contents) {
  return name && replace_file(detail::matching_case(detail::host_name(name)).c_str(), contents);
}

std::vector<std::string> list_user_files() {
  std::vector<std::string> names;
  DIR* listing = opendir(".");
  if (!listing) return names;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // Links are followed; one that leads nowhere is listed.
    struct stat status;
    if (stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) continue;
    names.push_back(detail::program_name(name));
  }
  closedir(listing);
  return names;
}

}  // namespace pc
