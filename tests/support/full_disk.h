// Disks that refuse to take more bytes, for tests of saves that fail.
#pragma once

#include <filesystem>
#include <string>

namespace pc::testsupport {

// A small memory file system mounted on a fresh directory, to be filled up
// once the test has put its files there. Mounting needs privileges a test
// machine may not grant: then mounted() is false and the test should skip.
// The destructor unmounts it and removes the directory.
class FullDisk {
 public:
  explicit FullDisk(const std::filesystem::path& mount_point);
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::filesystem::path& path() const { return path_; }
  // Takes every free byte, so that the next write fails with no space left.
  void fill() const;

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
};

// Writes a wrapper script into dir that runs binary with a file size limit
// of 0, so that any byte written to a regular file fails as on a full disk
// (the signal that would end the process is ignored). Returns its path, to
// give run_headless in place of the binary.
std::filesystem::path write_nothing_wrapper(const std::string& binary, const std::filesystem::path& dir);

// While it lives, this process writes no regular file beyond the given size:
// a write past it fails (EFBIG) as on a full disk, the signal that would end
// the process ignored. The limit and the signal's handling are restored after.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(unsigned long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  unsigned long old_soft_limit_;
  void (*old_handler_)(int);
};

}  // namespace pc::testsupport
