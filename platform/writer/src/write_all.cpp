/*
 * Sends a buffer through repeated write or pwrite calls, each resuming where the last stopped.
 */
#include "write_all.h"

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

namespace pc::writer::detail {

int write_all(int fd, const void* data, std::size_t size, std::optional<std::uint64_t> offset) {
  const char* bytes = static_cast<const char*>(data);
  for (std::size_t written = 0; written < size;) {
    // If 3 of 10 bytes went out at offset 100, the next pwrite sends 7 at 103.
    const ssize_t step = offset ? ::pwrite(fd, bytes + written, size - written, static_cast<off_t>(*offset + written))
                                : ::write(fd, bytes + written, size - written);
    if (step < 0 && errno == EINTR) continue;
    if (step < 0) return errno;
    // No progress leaves written unchanged, so retrying could loop forever.
    if (step == 0) return EIO;
    written += static_cast<std::size_t>(step);
  }
  return 0;
}

}  // namespace pc::writer::detail
