#include "pc_writer/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>

#include "held_signals.h"
#include "kept_attributes.h"
#include "save_in_place.h"
#include "save_temporary.h"
#include "target.h"
#include "write_all.h"

namespace pc::writer {

namespace {

using detail::HeldSignals;
using detail::TemporaryFile;

// The files this process is writing, each by its directory and name: a
// second writer of one of them would see its file replaced by the first.
using Key = std::tuple<dev_t, ino_t, std::string>;
std::mutex claims_mutex;
std::set<Key> claims;

bool claim(const Key& key) {
  const std::lock_guard<std::mutex> lock(claims_mutex);
  return claims.insert(key).second;
}

void release(const Key& key) {
  const std::lock_guard<std::mutex> lock(claims_mutex);
  claims.erase(key);
}

// A write over the size limit fails with EFBIG rather than ending the
// process.
int write_held(int fd, const void* data, std::size_t size, std::optional<std::uint64_t> offset = std::nullopt) {
  const HeldSignals held(HeldSignals::size_limit);
  return detail::write_all(fd, data, size, offset);
}

// Whether the user may write the file itself. A file no one may write is
// taken as read-only by everyone, root included, as an editor takes it.
bool may_write(const detail::Target& target) {
  if ((target.status.st_mode & 0222) == 0) return false;
  return faccessat(target.directory_fd, target.base.c_str(), W_OK, AT_EACCESS) == 0;
}

mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The new name is on disk once the directory is; that it fails changes
// nothing the writer could put right.
void flush_directory(int directory_fd) {
  const int fd = openat(directory_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  ::close(fd);
}

}  // namespace

struct FileWriter::State {
  detail::Target target;
  Key key;
  bool claimed = false;
  bool keep_existing = false;
  std::optional<TemporaryFile> temporary;  // the new file beside the old
  bool in_place = false;                   // else the new contents, written over the old at commit
  std::string contents;
  mode_t mode = 0;

  ~State() {
    if (claimed) release(key);
  }

  // The new file must take the old one's place whole: its owner and group,
  // its attributes as well as (at commit) its mode. False when it cannot.
  bool keeps_the_file() {
    const struct stat& old = target.status;
    struct stat fresh;
    const int fd = temporary->fd();
    if (fstat(fd, &fresh) != 0) return false;
    if ((fresh.st_uid != old.st_uid || fresh.st_gid != old.st_gid) && fchown(fd, old.st_uid, old.st_gid) != 0)
      return false;
    int from =
        openat(target.directory_fd, target.base.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat opened;
    if (from >= 0 && (fstat(from, &opened) != 0 || opened.st_dev != old.st_dev || opened.st_ino != old.st_ino)) {
      ::close(from);
      return false;
    }
    const bool kept = detail::copy_attributes(target.directory_fd, target.base, from, fd, "user.pc-save");
    if (from >= 0) ::close(from);
    // An access list sets the mode bits too: back to the mark's.
    return kept && temporary->set_mode(TemporaryFile::kMarkMode);
  }
};

FileWriter::FileWriter() = default;
FileWriter::~FileWriter() = default;

bool FileWriter::fail(int error, const std::string& reason) {
  error_ = error;
  reason_ = reason.empty() ? std::strerror(error) : reason;
  state_.reset();
  return false;
}

bool FileWriter::is_open() const { return state_ != nullptr; }

void FileWriter::abandon() { state_.reset(); }

void FileWriter::remove_temporary() const noexcept {
  if (state_ && state_->temporary) state_->temporary->remove_now();
}

bool FileWriter::open(const std::string& path, Existing existing) {
  state_.reset();
  error_ = 0;
  reason_.clear();
  auto state = std::make_unique<State>();
  detail::Target& target = state->target;
  std::string why;
  if (const int error = detail::resolve(path, target, why)) return fail(error, why);
  state->key = Key(target.directory.st_dev, target.directory.st_ino, target.base);
  if (!claim(state->key)) return fail(EBUSY, kBeingWritten);
  state->claimed = true;
  state->keep_existing = existing == Existing::keep;
  if (target.exists) {
    if (existing == Existing::keep) return fail(EEXIST, "");
    // Renaming over a directory, FIFO or device would destroy it.
    if (!S_ISREG(target.status.st_mode)) return fail(EINVAL, kNotRegularFile);
    if (!may_write(target)) return fail(EACCES, "");
  }
  detail::remove_stale_temporaries(target.directory_fd, target.base);
  // A file with other names keeps them only if it is written where it is.
  if (!target.exists || target.status.st_nlink == 1) {
    state->temporary.emplace(target.directory_fd, target.base);
    if (!state->temporary->created()) {
      const int error = state->temporary->error();
      // A directory the user may not write still lets them write the file.
      if (!target.exists || (error != EACCES && error != EPERM)) return fail(error, "");
      state->temporary.reset();
    } else if (target.exists && !state->keeps_the_file()) {
      state->temporary.reset();
    }
  }
  state->mode = target.exists ? target.status.st_mode & 07777 : new_file_mode();
  state->in_place = !state->temporary;
  state_ = std::move(state);
  return true;
}

bool FileWriter::write(const void* data, std::size_t size) {
  if (!state_) return fail(EBADF, "");
  if (state_->in_place) {
    state_->contents.append(static_cast<const char*>(data), size);
    return true;
  }
  if (const int error = write_held(state_->temporary->fd(), data, size)) return fail(error, "");
  return true;
}

bool FileWriter::write_at(std::uint64_t offset, const void* data, std::size_t size) {
  if (!state_) return fail(EBADF, "");
  if (state_->in_place) {
    std::string& contents = state_->contents;
    if (offset + size > contents.size()) contents.resize(offset + size);
    std::memcpy(contents.data() + offset, data, size);
    return true;
  }
  if (const int error = write_held(state_->temporary->fd(), data, size, offset)) return fail(error, "");
  return true;
}

bool FileWriter::retarget(const std::string& base_name) {
  if (!state_ || base_name.empty() || base_name.find('/') != std::string::npos) return fail(EINVAL, "");
  State& state = *state_;
  Key key(std::get<0>(state.key), std::get<1>(state.key), base_name);
  if (!claim(key)) return fail(EBUSY, kBeingWritten);
  release(state.key);
  state.key = std::move(key);
  state.target.base = base_name;
  return true;
}

bool FileWriter::commit() {
  if (!state_) return fail(EBADF, "");
  State& state = *state_;
  if (state.in_place) {
    if (const int error =
            detail::save_in_place(state.target.directory_fd, state.target.base, state.contents, state.target.status))
      return fail(error, "");
    state_.reset();
    return true;
  }
  TemporaryFile& temporary = *state.temporary;
  // The data must be on the disk before the name points at it.
  if (fsync(temporary.fd()) != 0 || !temporary.set_mode(state.mode)) return fail(errno, "");
  if (!temporary.commit(state.target.base, state.keep_existing)) {
    const int error = errno;
    if (error == EEXIST && state.keep_existing) {
      // The temporary file stays, marked again, for another name.
      temporary.set_mode(TemporaryFile::kMarkMode);
      error_ = error;
      reason_ = std::strerror(error);
      return false;
    }
    return fail(error, "");
  }
  flush_directory(state.target.directory_fd);
  state_.reset();
  return true;
}

bool write_file(const std::string& path, std::string_view contents, std::string& reason, Existing existing) {
  FileWriter writer;
  if (writer.open(path, existing) && writer.write(contents.data(), contents.size()) && writer.commit()) return true;
  reason = writer.reason();
  return false;
}

}  // namespace pc::writer
