// A directory of a test's own under the system's temporary directory.
#pragma once

#include <filesystem>
#include <string>

namespace pc::testsupport {

// A fresh, empty directory named pc-NAME-XXXXXX, removed with everything in
// it when the object goes. When the environment sets PC_KEEP_TEST_DIRS and
// the running test has failed, it is kept for inspection and its path is
// printed instead.
class TempDir {
 public:
  explicit TempDir(const std::string& name);
  ~TempDir();
  TempDir(TempDir&& other) noexcept;
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  TempDir& operator=(TempDir&&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace pc::testsupport
