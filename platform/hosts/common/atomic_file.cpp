/*
 * Replaces a file by writing the whole text to a temporary one, flushing it and renaming it over
 * the target. The first errno is kept in failure, which makes the later steps skip themselves; the
 * temporary file is then removed and the old one left alone.
 */
#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace pc::hostlib {

bool write_file_atomically(const std::string& path, const std::string& text, std::string& error) {
  const std::filesystem::path target(path);
  std::error_code made;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), made);
  if (made) {
    error = target.parent_path().string() + ": " + made.message();
    return false;
  }
  // In the target's own directory, since rename cannot cross file systems.
  std::string name = path + ".XXXXXX";
  std::vector<char> temporary(name.begin(), name.end());
  temporary.push_back('\0');
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  // mkstemp makes it 0600; settings are no secret, so the usual mode.
  const mode_t mask = umask(0);
  // umask can be read only by setting it, so put it back at once.
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  int failure = 0;  // errno of the step that failed
  for (std::size_t written = 0; !failure && written < text.size();) {
    const ssize_t wrote = write(fd, text.data() + written, text.size() - written);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) failure = wrote < 0 ? errno : EIO;
    else written += static_cast<std::size_t>(wrote);
  }
  // Before the rename, or a crash could leave the new name on missing data.
  if (!failure && fsync(fd) != 0) failure = errno;
  if (close(fd) != 0 && !failure) failure = errno;
  if (!failure && std::rename(temporary.data(), path.c_str()) != 0) failure = errno;
  if (failure) {
    error = path + ": " + std::strerror(failure);
    unlink(temporary.data());
    return false;
  }
  return true;
}

}  // namespace pc::hostlib
