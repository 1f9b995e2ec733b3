/*
 * Gives an output file its name only once its contents are on the disk. reserve makes an empty
 * temporary file beside the output, the caller fills it by its path, and commit syncs and renames
 * it. While temp_ is set a file is pending, and abandon deletes it.
 */
#include "temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "output_place.h"

namespace quorimax::render {

bool TemporaryFile::reserve(const std::string& path, const std::string& suffix, std::string& error) {
  abandon();
  path_ = path;
  error = missing_directory(path);
  if (!error.empty()) return false;
  const std::string dir = directory_of(path);
  std::string pattern = dir + "/.quorimax-render-XXXXXX" + suffix;
  const int fd = ::mkstemps(pattern.data(), static_cast<int>(suffix.size()));
  if (fd < 0) {
    error = "cannot write in " + dir + ": " + std::strerror(errno);
    return false;
  }
  temp_ = pattern;
  // mkstemps makes the file 0600. The umask can only be read by setting it, so it is put back at
  // once; a mask of 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  return true;
}

bool TemporaryFile::commit(bool replace, std::string& error) {
  const int fd = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  const int err = errno;
  if (fd >= 0) ::close(fd);
  if (!synced) {
    error = "cannot write " + path_ + ": " + std::strerror(err);
    abandon();
    return false;
  }
  // Without replace, the test for an existing file and the rename are one step, so EEXIST leaves
  // that file untouched.
  const int renamed = replace ? std::rename(temp_.c_str(), path_.c_str())
                              : ::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE);
  if (renamed != 0) {
    const int why = errno;
    error = why == EEXIST ? path_ + " exists: add --force to overwrite it"
                          : "cannot write " + path_ + ": " + std::strerror(why);
    abandon();
    return false;
  }
  temp_.clear();
  return true;
}

void TemporaryFile::remove_now() const noexcept {
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

void TemporaryFile::abandon() {
  if (temp_.empty()) return;
  ::unlink(temp_.c_str());
  temp_.clear();
}

}  // namespace quorimax::render
