// Files a host writes by name (dumps, screenshots, recordings, logs), as a
// stdio stream onto the one file writer (pc_writer/file_writer.h): only a
// regular file is replaced, a link is followed only where the kernel's
// protected-symlinks rule would, and the file takes its name only once it
// is complete, so a full disk or a kill leaves the old file or none, never
// an empty or a cut one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "pc_writer/file_writer.h"

namespace pc::hostlib {

using writer::kNotRegularFile;

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // abandons what was not committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False, with the reason (kNotRegularFile, or the system's), when path
  // cannot be written. Existing::keep refuses a name that is taken.
  bool open(const std::string& path, std::string& reason, writer::Existing existing = writer::Existing::replace);
  // Where to write; seeking back over what was written works.
  std::FILE* stream() const { return stream_; }
  // With Existing::keep, where another name is to be taken when this one
  // is taken by the time the file is opened or complete (another window's
  // capture in the same second): the next base name in the same directory,
  // "" for none. Without it such an open or commit fails with EEXIST. Set
  // before open.
  void on_taken(std::function<std::string()> next_name) { next_name_ = std::move(next_name); }
  // The file takes its name (path() says which): false, with the reason,
  // when a write failed or the file could not be completed (nothing is
  // left then).
  bool commit(std::string& reason);
  void abandon();
  // Removes the unfinished file without allocating.
  void remove_now() const noexcept { writer_.remove_temporary(); }
  const std::string& path() const { return path_; }

 private:
  static ssize_t write_cookie(void* cookie, const char* data, std::size_t size);
  static int seek_cookie(void* cookie, off64_t* offset, int whence);

  writer::FileWriter writer_;
  std::FILE* stream_ = nullptr;
  std::string path_;
  std::uint64_t position_ = 0, length_ = 0;
  int failure_ = 0;  // errno of the first write that failed
  std::function<std::string()> next_name_;
};

}  // namespace pc::hostlib
