// Reading and replacing the files a program names.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "pc/files.h"

namespace pc {

namespace {

bool is_regular(const char* name) {
  struct stat status;
  return stat(name, &status) == 0 && S_ISREG(status.st_mode);
}

bool write_all(int fd, const std::string& contents) {
  std::size_t written = 0;
  while (written < contents.size()) {
    const ssize_t step = ::write(fd, contents.data() + written, contents.size() - written);
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) return false;
    written += static_cast<std::size_t>(step);
  }
  return true;
}

// The directory part of a path, with its slash ("" for a bare name).
std::string directory_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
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
  if (!name || !*name) return false;
  std::string target(name);
  struct stat status;
  mode_t mode = 0;
  if (lstat(name, &status) == 0) {
    if (S_ISLNK(status.st_mode)) {
      // Replace what the link points to, not the link itself; a link to
      // nothing has no file to replace.
      char resolved[PATH_MAX];
      if (!realpath(name, resolved)) return false;
      target = resolved;
      if (stat(resolved, &status) != 0) return false;
    }
    // Renaming over a directory, FIFO or device would destroy it.
    if (!S_ISREG(status.st_mode)) return false;
    mode = status.st_mode & 07777;
  } else if (errno == ENOENT) {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  } else {
    return false;
  }

  std::string temporary = target + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool written = write_all(fd, contents);
  written = fchmod(fd, mode) == 0 && written;
  written = fsync(fd) == 0 && written;
  written = ::close(fd) == 0 && written;
  if (!written || std::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The new name is on disk once the directory is; that it fails changes
  // nothing the program could put right.
  const std::string directory = directory_of(target);
  const int dir_fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    fsync(dir_fd);
    ::close(dir_fd);
  }
  return true;
}

}  // namespace pc
