#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pc::hostlib {

std::FILE* open_output_file(const std::string& path, std::string& reason) {
  struct stat status;
  // The first test spares a device the open; the second, on what was
  // really opened, closes the gap in which the name could change. Opening
  // without waiting means a FIFO that took the name meanwhile cannot block,
  // and the file is emptied only once it is known to be one.
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    reason = kNotRegularFile;
    return nullptr;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    reason = errno == ENXIO ? kNotRegularFile : std::strerror(errno);
    return nullptr;
  }
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    reason = kNotRegularFile;
    ::close(fd);
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (::ftruncate(fd, 0) != 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    reason = std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    reason = std::strerror(errno);
    ::close(fd);
  }
  return file;
}

}  // namespace pc::hostlib
