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
#include "save_in_place.h"
#include "save_temporary.h"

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

namespace {

// Whether the user may write the file itself. A file no one may write is
// taken as read-only by everyone, root included, as an editor takes it.
bool may_write(const std::string& path, const struct stat& status) {
  if ((status.st_mode & 0222) == 0) return false;
  return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

enum class Replaced { Yes, Failed, CannotKeepTheFile };

// A new file beside target takes its name once every byte is written and
// flushed. For a file that exists the new one must take its place whole:
// its owner and group as well as its mode.
Replaced replace_by_new_file(const std::string& target, const std::string& contents, const struct stat* existing) {
  const std::size_t slash = target.find_last_of('/');
  const std::string directory = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  detail::remove_stale_temporaries(directory, base);
  detail::TemporaryFile temporary(directory, base);
  if (!temporary.created()) {
    // A directory the user may not write still lets them write the file.
    const bool refused = temporary.error() == EACCES || temporary.error() == EPERM;
    return existing && refused ? Replaced::CannotKeepTheFile : Replaced::Failed;
  }
  mode_t mode = 0;
  if (existing) {
    struct stat fresh;
    if (fstat(temporary.fd(), &fresh) != 0) return Replaced::Failed;
    if ((fresh.st_uid != existing->st_uid || fresh.st_gid != existing->st_gid) &&
        fchown(temporary.fd(), existing->st_uid, existing->st_gid) != 0)
      return Replaced::CannotKeepTheFile;
    mode = existing->st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  if (!write_all(temporary.fd(), contents) || fsync(temporary.fd()) != 0) return Replaced::Failed;
  if (!temporary.commit(mode, target)) return Replaced::Failed;
  // The new name is on disk once the directory is; that it fails changes
  // nothing the program could put right.
  const int dir_fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    fsync(dir_fd);
    ::close(dir_fd);
  }
  return Replaced::Yes;
}

bool save_file(const char* name, const std::string& contents) {
  if (!name || !*name) return false;
  std::string target(name);
  struct stat status;
  if (lstat(name, &status) != 0) {
    return errno == ENOENT && replace_by_new_file(target, contents, nullptr) == Replaced::Yes;
  }
  if (S_ISLNK(status.st_mode)) {
    // Replace what the link points to, not the link itself; a link to
    // nothing has no file to replace.
    char resolved[PATH_MAX];
    if (!realpath(name, resolved)) return false;
    target = resolved;
    if (stat(resolved, &status) != 0) return false;
  }
  // Renaming over a directory, FIFO or device would destroy it.
  if (!S_ISREG(status.st_mode) || !may_write(target, status)) return false;
  // A file with other names keeps them only if it is written where it is;
  // so is one whose owner or group the new file could not take, or one in a
  // directory the user may not write. Those saves give up being atomic.
  if (status.st_nlink == 1) {
    const Replaced replaced = replace_by_new_file(target, contents, &status);
    if (replaced != Replaced::CannotKeepTheFile) return replaced == Replaced::Yes;
  }
  return detail::save_in_place(target, contents, status);
}

}  // namespace

bool replace_file(const char* name, const std::string& contents) {
  if (!save_file(name, contents)) return false;
  // Where the host keeps files elsewhere as well (the browser's storage),
  // the save is done once it has kept them there.
  Host* host = current_host();
  return !host || host->keep_file(name);
}

std::FILE* open_user_file(const char* name) {
  return name ? open_regular_file(detail::host_name(name).c_str()) : nullptr;
}

bool save_user_file(const char* name, const std::string& contents) {
  return name && replace_file(detail::host_name(name).c_str(), contents);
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
