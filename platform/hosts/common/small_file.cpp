/*
 * Opens the path first and judges the open descriptor with fstat, so the check and the reading
 * concern the same file even if the name is changed in between. Both outputs are cleared at the
 * start; then text is filled only for read and why only for refused, and a missing file leaves
 * both empty.
 */
#include "small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pc::hostlib {
namespace {

std::string size_words(std::size_t bytes) {
  // Only whole multiples are shortened: 65536 gives "64 KiB", while 1500 stays "1500 bytes".
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

SmallFileRead read_small_file(const std::string& path, std::size_t max_bytes, std::string& text, std::string& why) {
  text.clear();
  why.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return SmallFileRead::missing;
    why = std::string("cannot be read (") + std::strerror(errno) + ")";
    return SmallFileRead::refused;
  }
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    why = S_ISDIR(status.st_mode)    ? "is a folder, not a file"
          : S_ISFIFO(status.st_mode) ? "is a FIFO, not a file"
          : S_ISSOCK(status.st_mode) ? "is a socket, not a file"
                                     : "is a device, not a file";
    ::close(fd);
    return SmallFileRead::refused;
  }
  // One byte past the bound tells a file that grew while it was read.
  std::string read(max_bytes + 1, '\0');
  std::size_t got = 0;
  int failure = 0;
  if (static_cast<std::size_t>(status.st_size) <= max_bytes) {
    while (got < read.size()) {
      const ssize_t step = ::read(fd, read.data() + got, read.size() - got);
      if (step < 0 && errno == EINTR) continue;
      // Kept here because close() below may change errno before the message is made.
      if (step < 0) failure = errno;
      if (step <= 0) break;
      got += static_cast<std::size_t>(step);
    }
  } else {
    // Refuses by size without reading a byte: got becomes max_bytes + 1, which the check after
    // close() turns down.
    got = read.size();
  }
  ::close(fd);
  if (failure) {
    why = std::string("cannot be read (") + std::strerror(failure) + ")";
    return SmallFileRead::refused;
  }
  if (got > max_bytes) {
    why = "is larger than " + size_words(max_bytes);
    return SmallFileRead::refused;
  }
  read.resize(got);
  text = std::move(read);
  return SmallFileRead::read;
}

}  // namespace pc::hostlib
