// Files a host writes by name (dumps, screenshots, recordings, logs), as a
// stdio stream onto the one file writer (pc_writer/file_writer.h): only a
// regular file is replaced, a link is followed only where the kernel's
// protected-symlinks rule would, and the file takes its name only once it
// is complete, so a full disk or a kill leaves the old file or none, never
// an empty or a cut one.
#pragma once

#include <cstdint>
#include <cstdio>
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
  // The file takes its name: false, with the reason, when a write failed
  // or the file could not be completed (nothing is left then). With
  // Existing::keep and the name taken meanwhile, taken() says so and the
  // file waits for another name (retarget, then commit again).
  bool commit(std::string& reason);
  bool taken() const { return taken_; }
  bool retarget(const std::string& base_name);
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
  bool taken_ = false;
};

}  // namespace pc::hostlib
