// The new file a save writes beside the one it replaces, named
// .NAME.save-XXXXXX and of mode 0200 (write-only, which no one gives a file
// of their own) until it takes the file's name, and where the file system
// allows, marked by an extended attribute until then too. While it is being
// written the saving process holds a lock on it, and SIGTERM, SIGINT and
// SIGHUP remove it before they end the program. A process killed outright
// leaves it behind; the next save of the same name removes it, knowing it
// by its name, its mode or mark, its single link and the lock that no one
// holds any more.
#pragma once

#include <sys/types.h>

#include <string>

namespace pc::writer::detail {

// Removes what earlier saves of `base` in the directory left behind, and
// nothing else.
void remove_stale_temporaries(int directory_fd, const std::string& base);

class TemporaryFile {
 public:
  // The mode it has until it is committed.
  static constexpr mode_t kMarkMode = 0200;

  // Creates the file in the directory (the descriptor is the caller's);
  // created() says whether that worked, and if not, error() holds the
  // errno of the failure.
  TemporaryFile(int directory_fd, const std::string& base);
  ~TemporaryFile();  // removes the file unless it was committed
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool created() const { return fd_ >= 0; }
  int error() const { return error_; }
  int fd() const { return fd_; }

  // Gives the file its final mode, then the name target in the same
  // directory, closing it; false with errno set when it could not. With
  // keep_existing, a file that has the name meanwhile stays (EEXIST).
  bool set_mode(mode_t mode);
  bool commit(const std::string& target, bool keep_existing);
  // Removes the file without allocating, for a handler that cannot unwind.
  void remove_now() const noexcept;

 private:
  void create(const std::string& prefix);
  bool rename_to(const std::string& target, bool keep_existing);

  int directory_fd_ = -1;
  int fd_ = -1;
  int error_ = 0;
  bool guarded_ = false;  // removed on a signal
  std::string name_;
};

}  // namespace pc::writer::detail
