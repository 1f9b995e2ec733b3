/*
 * Creates a uniquely named directory with mkdtemp and deletes it in the destructor; an empty path_
 * marks an object that owns nothing, as after a move.
 */
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace pc::testsupport {

TempDir::TempDir(const std::string& name) {
  std::string pattern = (std::filesystem::temp_directory_path() / ("pc-" + name + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory for " + name);
  // mkdtemp has replaced the six X characters in place, so pattern now holds the real path.
  path_ = pattern;
}

TempDir::TempDir(TempDir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

TempDir::~TempDir() {
  if (path_.empty()) return;
  if (std::getenv("PC_KEEP_TEST_DIRS") != nullptr && ::testing::Test::HasFailure()) {
    std::fprintf(stderr, "kept %s\n", path_.c_str());
    return;
  }
  std::error_code ignored;  // a destructor has no one to tell
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace pc::testsupport
