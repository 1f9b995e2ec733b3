// Shipped files: the current directory first, then beside the executable.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "headless_run.h"
#include "pc/system.h"

namespace {

namespace fs = std::filesystem;

std::string first_line(std::FILE* file) {
  char text[64] = {};
  if (!std::fgets(text, sizeof text, file)) return {};
  return text;
}

class ShippedFile : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(directory_.path());
    // ctest runs each test in a process of its own, side by side: every test
    // ships a file of its own name.
    name_ = std::string("shipped_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    beside_ = fs::read_symlink("/proc/self/exe").parent_path() / name_;
    std::ofstream(beside_) << "beside\n";
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove(beside_);
  }
  std::string name_;
  pc::testsupport::TempDir directory_{"shipped"};
  fs::path previous_, beside_;
};

TEST_F(ShippedFile, CurrentDirectoryComesFirst) {
  std::ofstream(name_) << "here\n";
  std::FILE* file = pc::open_shipped_file(name_.c_str(), "r");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(first_line(file), "here\n");
  std::fclose(file);
}

TEST_F(ShippedFile, DirectoryOfTheSameNameDoesNotHideTheShippedCopy) {
  fs::create_directory(name_);
  std::FILE* file = pc::open_shipped_file(name_.c_str(), "r");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(first_line(file), "beside\n");
  std::fclose(file);
}

TEST_F(ShippedFile, MissingEverywhereGivesNull) {
  EXPECT_EQ(pc::open_shipped_file("no_such_shipped_file.txt", "r"), nullptr);
  EXPECT_EQ(pc::open_shipped_file(("sub/" + name_).c_str(), "r"), nullptr);
}

}  // namespace
