// A file made under a temporary name beside its output for the GIF
// writer, which opens its file by name and seeks in it (the tree's file
// writer takes bytes, not a name), renamed over the output once it is
// complete and on the disk.
#pragma once

#include <string>

namespace quorimax::render {

class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile() { abandon(); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Makes an empty temporary file with the usual permissions; false with
  // error set when the directory is missing or not writable. suffix ends
  // the temporary name (some writers choose by it).
  bool reserve(const std::string& path, const std::string& suffix, std::string& error);
  // Flushes the written file to the disk and renames it over the output,
  // replacing one only when allowed; false with error set, and nothing
  // left, on failure.
  bool commit(bool replace, std::string& error);
  void abandon();
  // Removes the file without allocating.
  void remove_now() const noexcept;

  const std::string& path() const { return temp_; }

 private:
  std::string path_;
  std::string temp_;
};

}  // namespace quorimax::render
