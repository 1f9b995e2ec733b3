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

namespace pc::detail {

// Removes what earlier saves of `base` in `directory` ("" for the current
// one) left behind, and nothing else.
void remove_stale_temporaries(const std::string& directory, const std::string& base);

class TemporaryFile {
 public:
  // Creates the file in directory; created() says whether that worked, and
  // if not, error() holds the errno of the failure.
  TemporaryFile(const std::string& directory, const std::string& base);
  ~TemporaryFile();  // removes the file unless it was committed
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool created() const { return fd_ >= 0; }
  int error() const { return error_; }
  int fd() const { return fd_; }

  // Gives the file its final mode and the name target, closing it.
  bool commit(mode_t mode, const std::string& target);

 private:
  void create(const std::string& prefix);

  int directory_fd_ = -1;
  int fd_ = -1;
  int error_ = 0;
  bool guarded_ = false;  // removed on a signal
  std::string name_;
};

}  // namespace pc::detail
