#include "target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "pc_writer/file_writer.h"

namespace pc::writer::detail {

namespace {

// As many links as the kernel follows in one name.
constexpr int kMostLinks = 40;

int open_directory_at(int at, const std::string& path) {
#ifdef O_PATH
  return ::openat(at, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
  return ::openat(at, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
}

int fail(int error, std::string& reason) {
  reason = std::strerror(error);
  return error;
}

}  // namespace

Target::~Target() {
  if (directory_fd >= 0) ::close(directory_fd);
}

bool may_follow(const struct stat& directory, const struct stat& link) {
  const bool shared = (directory.st_mode & S_ISVTX) && (directory.st_mode & S_IWOTH);
  return !shared || link.st_uid == ::geteuid() || link.st_uid == directory.st_uid;
}

int resolve(const std::string& path, Target& target, std::string& reason) {
  if (path.empty()) return fail(ENOENT, reason);
  std::string name = path;
  int at = AT_FDCWD;  // where a relative name starts: the last link's directory
  for (int links = 0;; ++links) {
    const std::size_t slash = name.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base.empty() || base == "." || base == "..") {
      if (at != AT_FDCWD) ::close(at);
      return fail(EISDIR, reason);
    }
    // The directories on the way are the kernel's to follow, by its own
    // rules; only the last step is this code's.
    const int directory_fd = open_directory_at(at, directory);
    const int opened = errno;
    if (at != AT_FDCWD) ::close(at);
    if (directory_fd < 0) return fail(opened, reason);
    struct stat status;
    if (::fstat(directory_fd, &target.directory) != 0) {
      const int error = errno;
      ::close(directory_fd);
      return fail(error, reason);
    }
    if (::fstatat(directory_fd, base.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      const int error = errno;
      if (error != ENOENT) {
        ::close(directory_fd);
        return fail(error, reason);
      }
      if (links > 0) {
        // A link to nothing names no file to replace, and making one where
        // it points is what a planted link would want.
        ::close(directory_fd);
        reason = "the link leads nowhere";
        return ENOENT;
      }
      target.directory_fd = directory_fd;
      target.base = base;
      target.exists = false;
      return 0;
    }
    if (!S_ISLNK(status.st_mode)) {
      target.directory_fd = directory_fd;
      target.base = base;
      target.exists = true;
      target.status = status;
      return 0;
    }
    if (links == kMostLinks) {
      ::close(directory_fd);
      return fail(ELOOP, reason);
    }
    if (!may_follow(target.directory, status)) {
      ::close(directory_fd);
      reason = kRefusedLink;
      return EACCES;
    }
    std::vector<char> text(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 2);
    const ssize_t length = ::readlinkat(directory_fd, base.c_str(), text.data(), text.size());
    if (length < 0 || static_cast<std::size_t>(length) >= text.size()) {
      const int error = length < 0 ? errno : ENAMETOOLONG;  // it changed under us: give up rather than guess
      ::close(directory_fd);
      return fail(error, reason);
    }
    name.assign(text.data(), static_cast<std::size_t>(length));
    at = directory_fd;
  }
}

}  // namespace pc::writer::detail
