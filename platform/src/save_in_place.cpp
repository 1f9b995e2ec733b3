/*
 * Overwrites an existing file through one descriptor, checked once open against the device and
 * inode the caller saw. The old bytes are read into memory, the new ones are written from offset
 * 0, and a failure writes the old ones back. Both passes run with the ending signals blocked in
 * the calling thread.
 */
#include "save_in_place.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace pc::detail {

namespace {

// The largest earlier contents kept to be put back after a failed write.
constexpr off_t kRestoreLimit = 1 << 20;

bool write_all_at(int fd, const std::string& contents) {
  std::size_t written = 0;
  while (written < contents.size()) {
    const ssize_t step = pwrite(fd, contents.data() + written, contents.size() - written,
                                static_cast<off_t>(written));
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) return false;
    // A call may take fewer bytes than asked: 3000 of 5000 leaves 2000 to write at offset 3000.
    written += static_cast<std::size_t>(step);
  }
  return true;
}

bool read_all(int fd, off_t size, std::string& contents) {
  contents.resize(static_cast<std::size_t>(size));
  std::size_t got = 0;
  while (got < contents.size()) {
    const ssize_t step = pread(fd, contents.data() + got, contents.size() - got, static_cast<off_t>(got));
    if (step < 0 && errno == EINTR) continue;
    // Zero means the file became shorter than its measured size; the copy is incomplete and must
    // not be restored.
    if (step <= 0) return false;
    got += static_cast<std::size_t>(step);
  }
  return true;
}

bool write_whole(int fd, const std::string& contents) {
  // fsync comes last so that delayed write errors show while the old contents are still in memory.
  return write_all_at(fd, contents) && ftruncate(fd, static_cast<off_t>(contents.size())) == 0 && fsync(fd) == 0;
}

}  // namespace

bool save_in_place(const std::string& path, const std::string& contents, const struct stat& expected) {
  // Opening without waiting: a FIFO that took the name meanwhile cannot block.
  const int flags = O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
  int fd = ::open(path.c_str(), O_RDWR | flags);
  const bool readable = fd >= 0;
  if (!readable) fd = ::open(path.c_str(), O_WRONLY | flags);
  if (fd < 0) return false;
  struct stat opened;
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != expected.st_dev ||
      opened.st_ino != expected.st_ino) {
    ::close(fd);
    return false;
  }
  std::string earlier;
  const bool restorable = readable && opened.st_size <= kRestoreLimit && read_all(fd, opened.st_size, earlier);
  // A signal that would end the program waits until the file is whole.
  sigset_t ending, before;
  sigemptyset(&ending);
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ending, signal_number);
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  bool saved = write_whole(fd, contents);
  // Even a successful restore leaves saved false.
  if (!saved && restorable) write_whole(fd, earlier);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  // close stands first so that it runs after a failed write too.
  saved = ::close(fd) == 0 && saved;
  return saved;
}

}  // namespace pc::detail
