#include "save_in_place.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include "held_signals.h"
#include "write_all.h"

namespace pc::writer::detail {

namespace {

bool read_all(int fd, off_t size, std::string& contents) {
  contents.resize(static_cast<std::size_t>(size));
  std::size_t got = 0;
  while (got < contents.size()) {
    const ssize_t step = pread(fd, contents.data() + got, contents.size() - got, static_cast<off_t>(got));
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) return false;
    got += static_cast<std::size_t>(step);
  }
  return true;
}

int write_whole(int fd, std::string_view contents) {
  if (const int error = write_all(fd, contents.data(), contents.size(), 0)) return error;
  if (ftruncate(fd, static_cast<off_t>(contents.size())) != 0 || fsync(fd) != 0) return errno;
  return 0;
}

// The file size limit, as the kernel would apply it to this write.
bool within_size_limit(std::size_t size) {
  struct rlimit limit;
  return getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || size <= limit.rlim_cur;
}

// Takes the disk space the new contents need ahead, without changing the
// file's length or contents. A file system that cannot say so ahead is
// left to the write, which puts the old contents back when it fails.
int reserve(int fd, std::size_t size) {
#if defined(FALLOC_FL_KEEP_SIZE) && !defined(__EMSCRIPTEN__)
  if (size > 0 && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS)
    return errno;
#else
  (void)fd;
  (void)size;
#endif
  return 0;
}

}  // namespace

int save_in_place(int directory_fd, const std::string& base, std::string_view contents, const struct stat& expected) {
  if (!within_size_limit(contents.size())) return EFBIG;
  // Never through a link, and without waiting: a FIFO that took the name
  // meanwhile cannot block.
  const int flags = O_NOCTTY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
  int fd = openat(directory_fd, base.c_str(), O_RDWR | flags);
  const bool readable = fd >= 0;
  if (!readable) fd = openat(directory_fd, base.c_str(), O_WRONLY | flags);
  if (fd < 0) return errno == ELOOP ? EACCES : errno;
  struct stat opened;
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != expected.st_dev ||
      opened.st_ino != expected.st_ino) {
    ::close(fd);
    return EAGAIN;  // not the file the save was for
  }
  int error = 0;
  {
    const HeldSignals held(HeldSignals::all);
    std::string earlier;
    const bool restorable = readable && read_all(fd, opened.st_size, earlier);
    error = reserve(fd, contents.size());
    if (!error) {
      error = write_whole(fd, contents);
      if (error && restorable) write_whole(fd, earlier);
    }
  }
  if (::close(fd) != 0 && !error) error = errno;
  return error;
}

}  // namespace pc::writer::detail
