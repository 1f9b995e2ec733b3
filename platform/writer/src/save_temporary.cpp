#include "save_temporary.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>

#if __has_include(<sys/xattr.h>) && !defined(__EMSCRIPTEN__)
#include <sys/xattr.h>
#define PC_SAVE_MARK_ATTRIBUTE 1
#endif

namespace pc::writer::detail {

namespace {

constexpr mode_t kMarkMode = TemporaryFile::kMarkMode;
constexpr char kInfix[] = ".save-";
constexpr std::size_t kRandomLength = 6;
constexpr char kRandomCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
#ifndef NAME_MAX
#define NAME_MAX 255
#endif

// The part of base the name carries: short enough that the whole name
// stays within what a directory entry may hold.
std::string name_prefix(const std::string& base) {
  const std::size_t room = NAME_MAX - 1 - (sizeof kInfix - 1) - kRandomLength;
  return "." + base.substr(0, room) + kInfix;
}

bool is_temporary_name(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + kRandomLength || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    if (!std::strchr(kRandomCharacters, name[i]) || name[i] == '\0') return false;
  }
  return true;
}

std::string random_name(const std::string& prefix) {
  static std::mt19937_64 generator = [] {
    std::random_device device;
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::seed_seq seed{device(), device(), static_cast<unsigned>(getpid()), static_cast<unsigned>(now),
                       static_cast<unsigned>(now >> 32)};
    return std::mt19937_64(seed);
  }();
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kRandomCharacters - 2);
  std::string name = prefix;
  for (std::size_t i = 0; i < kRandomLength; ++i) name += kRandomCharacters[pick(generator)];
  return name;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Where the file system keeps extended attributes, the file also carries
// one while it is a temporary file, which marks it even in the moment
// between taking its final mode and its final name.
#ifdef PC_SAVE_MARK_ATTRIBUTE
constexpr char kMarkAttribute[] = "user.pc-save";
void mark(int fd) { fsetxattr(fd, kMarkAttribute, "1", 1, 0); }
void unmark(int fd) { fremovexattr(fd, kMarkAttribute); }
bool marked(int fd) {
  char value[2];
  return fgetxattr(fd, kMarkAttribute, value, sizeof value) == 1 && value[0] == '1';
}
#else
void mark(int) {}
void unmark(int) {}
bool marked(int) { return false; }
#endif

// A temporary file is left to the one who holds its lock; one whose lock
// no one holds, of the mark mode and with no other name, is a dead save's.
bool is_ours_and_dead(int directory_fd, const char* name, int fd) {
  struct stat by_name, opened;
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_nlink != 1) return false;
  if ((opened.st_mode & 07777) != kMarkMode && !marked(fd)) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
  // Still the file under that name, now that no saver can take it.
  return fstatat(directory_fd, name, &by_name, AT_SYMLINK_NOFOLLOW) == 0 && same_file(by_name, opened);
}

// The signals that end a program at a terminal or from a session manager.
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// One save at a time has its file removed on a signal.
volatile sig_atomic_t armed = 0;
int armed_directory_fd = -1;
char armed_name[NAME_MAX + 1];
struct sigaction earlier_actions[kSignalCount];

int signal_slot(int signal_number) {
  for (int i = 0; i < kSignalCount; ++i)
    if (kSignals[i] == signal_number) return i;
  return -1;
}

// A signal that would have ended the program removes the file first and
// then ends it as it would have; one the program handles or ignores is
// passed on as before, and the save goes on.
void on_signal(int signal_number, siginfo_t* info, void* context) {
  const int slot = signal_slot(signal_number);
  if (slot < 0) return;
  const struct sigaction& earlier = earlier_actions[slot];
  if (earlier.sa_flags & SA_SIGINFO) {
    earlier.sa_sigaction(signal_number, info, context);
    return;
  }
  if (earlier.sa_handler == SIG_IGN) return;
  if (earlier.sa_handler != SIG_DFL) {
    earlier.sa_handler(signal_number);
    return;
  }
  if (armed) {
    unlinkat(armed_directory_fd, armed_name, 0);
    armed = 0;
  }
  signal(signal_number, SIG_DFL);
  raise(signal_number);  // blocked while this runs: it ends the program once the handler returns
}

bool arm(int directory_fd, const std::string& name) {
  if (armed) return false;
  armed_directory_fd = directory_fd;
  std::snprintf(armed_name, sizeof armed_name, "%s", name.c_str());
  struct sigaction action {};
  action.sa_sigaction = on_signal;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : kSignals) sigaddset(&action.sa_mask, signal_number);
  armed = 1;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &earlier_actions[i]);
  return true;
}

void disarm() {
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &earlier_actions[i], nullptr);
  armed = 0;
}

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kSignals) sigaddset(&set, signal_number);
  return set;
}

}  // namespace

void remove_stale_temporaries(int directory_fd, const std::string& base) {
  const std::string prefix = name_prefix(base);
  const int listing_fd = openat(directory_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing_fd < 0) return;
  if (DIR* listing = fdopendir(listing_fd)) {
    while (const dirent* entry = readdir(listing)) {
      if (!is_temporary_name(entry->d_name, prefix)) continue;
      // Looked at before it is opened: opening a device could do something.
      struct stat status;
      if (fstatat(directory_fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)) continue;
      const int fd = openat(directory_fd, entry->d_name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd < 0) continue;
      if (is_ours_and_dead(directory_fd, entry->d_name, fd)) unlinkat(directory_fd, entry->d_name, 0);
      ::close(fd);
    }
    closedir(listing);
  } else {
    ::close(listing_fd);
  }
}

TemporaryFile::TemporaryFile(int directory_fd, const std::string& base) {
  directory_fd_ = fcntl(directory_fd, F_DUPFD_CLOEXEC, 0);
  if (directory_fd_ < 0) {
    error_ = errno;
    return;
  }
  const std::string prefix = name_prefix(base);
  // The ending signals wait until the handler that removes the file is in
  // place.
  const sigset_t ending = ending_signals();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  create(prefix);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void TemporaryFile::create(const std::string& prefix) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = random_name(prefix);
    const int fd = openat(directory_fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kMarkMode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error_ = errno;
      return;
    }
    // A stale-file sweep may have taken the lock between the create and
    // now, and will remove the file: start again under another name.
    struct stat opened, by_name;
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!locked || fstat(fd, &opened) != 0 ||
        fstatat(directory_fd_, name.c_str(), &by_name, AT_SYMLINK_NOFOLLOW) != 0 || !same_file(opened, by_name)) {
      ::close(fd);
      continue;
    }
    if ((opened.st_mode & 07777) != kMarkMode) fchmod(fd, kMarkMode);  // a umask took bits off
    mark(fd);
    fd_ = fd;
    name_ = std::move(name);
    // Only one save at a time can be guarded: one from another thread goes
    // without the signals' clean-up.
    guarded_ = arm(directory_fd_, name_);
    return;
  }
  error_ = EEXIST;
}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) {
    const sigset_t ending = ending_signals();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &ending, &before);
    unlinkat(directory_fd_, name_.c_str(), 0);
    if (guarded_) disarm();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::close(fd_);
  }
  if (directory_fd_ >= 0) ::close(directory_fd_);
}

bool TemporaryFile::set_mode(mode_t mode) { return fd_ >= 0 && fchmod(fd_, mode) == 0; }

bool TemporaryFile::rename_to(const std::string& target, bool keep_existing) {
  if (!keep_existing) return renameat(directory_fd_, name_.c_str(), directory_fd_, target.c_str()) == 0;
#ifdef RENAME_NOREPLACE
  if (renameat2(directory_fd_, name_.c_str(), directory_fd_, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // A file system without an exclusive rename: a second name, which cannot
  // be made over an existing one, and then the temporary name goes.
  if (linkat(directory_fd_, name_.c_str(), directory_fd_, target.c_str(), 0) != 0) return false;
  unlinkat(directory_fd_, name_.c_str(), 0);
  return true;
}

bool TemporaryFile::commit(const std::string& target, bool keep_existing) {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  // The name changes with the signals held back, so that the handler never
  // removes a name this file no longer has.
  const sigset_t ending = ending_signals();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  const bool renamed = rename_to(target, keep_existing);
  const int error = errno;
  if (renamed && guarded_) {
    disarm();
    guarded_ = false;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (!renamed) {
    errno = error;
    return false;
  }
  unmark(fd_);
  // The lock goes with the descriptor only now, once the file has its name.
  ::close(fd_);
  fd_ = -1;
  return true;
}

void TemporaryFile::remove_now() const noexcept {
  if (fd_ >= 0) unlinkat(directory_fd_, name_.c_str(), 0);
}

}  // namespace pc::writer::detail
