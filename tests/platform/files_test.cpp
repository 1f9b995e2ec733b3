// Files a program names: only regular files open, never waiting, and a
// file is replaced whole or left as it was.
#include "pc/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "dump_reading.h"
#include "pc_codec/text_codec.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh directory with six entries: a regular file, a folder, a fifo and three
// links. Tests that count entries rely on that number, so an addition to SetUp changes them too.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    // The seven bytes written here are the count and the text that later reads expect.
    std::ofstream(dir / "plain.txt") << "earlier";
    fs::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    // A relative target is resolved from the link's own directory, so this works whatever the
    // current directory is.
    fs::create_symlink("plain.txt", dir / "link");
    fs::create_symlink("nowhere", dir / "dangling");
    // /dev/full can be opened, but each write to it fails as on a full disk.
    fs::create_symlink("/dev/full", dir / "full");
  }
  std::string path(const char* name) const { return (dir / name).string(); }
  std::string contents(const char* name) const { return pc::testsupport::read_file(dir / name); }
  // Counts names in the top directory only; a link counts as itself, whether or not its target
  // exists.
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()));
  }
  pc::testsupport::TempDir dir{"files"};
};

TEST_F(Files, OnlyRegularFilesOpenAndNothingWaits) {
  const struct {
    std::string name;
    bool opens;
  } cases[] = {{path("plain.txt"), true}, {path("link"), true},     {path("folder"), false},
               {path("fifo"), false},     {path("dangling"), false}, {path("absent"), false},
               {"/dev/null", false},      {"/dev/stdin", false},     {"/dev/full", false}};
  // The two good names lead to the same file, one directly and one through the link. The fifo has
  // no writer, so an open that waited would stop the test here.
  for (const auto& c : cases) {
    std::FILE* file = pc::open_regular_file(c.name.c_str());
    EXPECT_EQ(file != nullptr, c.opens) << c.name;
    if (file) {
      // Zeroed and longer than the seven bytes read, so the text ends in a null for the
      // comparison.
      char text[16] = {};
      EXPECT_EQ(std::fread(text, 1, sizeof text, file), 7u);
      EXPECT_STREQ(text, "earlier");
      std::fclose(file);
    }
  }
}

TEST_F(Files, AReplacedFileKeepsItsModeAndALinkStaysALink) {
  // Mode 0640 differs from what a new file gets under the common umask 022 (0644), so a
  // replacement that did not carry the mode over would show.
  fs::permissions(dir / "plain.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(pc::replace_file(path("link").c_str(), "new text"));
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  EXPECT_EQ(contents("plain.txt"), "new text");
  EXPECT_EQ(fs::status(dir / "plain.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Empty text is a valid content: the file is created with no bytes, and the call succeeds.
  ASSERT_TRUE(pc::replace_file(path("fresh.txt").c_str(), ""));
  EXPECT_EQ(fs::file_size(dir / "fresh.txt"), 0u);
  EXPECT_EQ(entries(), 7u);  // the six of SetUp and the fresh file: no temporary file left
}

TEST_F(Files, WhatCannotBeReplacedIsLeftAsItWasWithNothingBeside) {
  // The last name has no parent directory to hold even a temporary file.
  for (const char* name : {"folder", "fifo", "dangling", "full", "folder/../absent-dir/x"}) {
    EXPECT_FALSE(pc::replace_file(path(name).c_str(), "text")) << name;
  }
  EXPECT_FALSE(pc::replace_file("", "text"));
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  EXPECT_EQ(fs::read_symlink(dir / "dangling"), "nowhere");
  EXPECT_EQ(fs::read_symlink(dir / "full"), "/dev/full");
  EXPECT_EQ(contents("plain.txt"), "earlier");
  // Still the six of SetUp: a temporary file left by a failed try would make seven.
  EXPECT_EQ(entries(), 6u);
}

// Every character code from 0x80 up leaves the program as its character in
// UTF-8 and comes back from a listing as the same code.
TEST_F(Files, NamesCrossToTheHostAsUtf8AndComeBackAsTheSameCodes) {
  // A directory of its own, so that the listing below holds these names and nothing of SetUp's.
  const fs::path subdir = dir / "names";
  fs::create_directory(subdir);
  std::set<std::string> saved;
  for (int code = 0x80; code <= 0xFF; ++code) {
    const std::string name = std::string("n") + static_cast<char>(code);
    ASSERT_TRUE(pc::save_user_file((subdir.string() + "/" + name).c_str(), "x")) << code;
    saved.insert(name);
  }
  for (const auto& entry : fs::directory_iterator(subdir)) {
    const std::string host = entry.path().filename().string();
    // Skips the leading "n", a single byte in UTF-8. decode_utf8() moves the index on, so ending
    // at the size means exactly one character followed.
    std::size_t at = 1;
    EXPECT_TRUE(pc::decode_utf8(host, at).has_value() && at == host.size()) << host;  // one character, in UTF-8
  }
  const fs::path before = fs::current_path();
  // list_user_files() takes no path, so the test moves into the directory and goes back before
  // checking anything.
  fs::current_path(subdir);
  const std::vector<std::string> listed = pc::list_user_files();
  fs::current_path(before);
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), saved);
  // The sets would hide a name listed twice; the sizes would not.
  EXPECT_EQ(listed.size(), saved.size());
}

}  // namespace

// Typed names find files as MS-DOS found them, whatever the case of either;
// the name as written wins where it exists, and a new file keeps it.
TEST_F(Files, TypedNamesMatchWithoutRegardToCase) {
  fs::create_directory(dir / "Sets");
  std::ofstream(dir / "Sets/lace.JUL") << "lace";
  // This and the next file differ only in case, so the test needs a file system that tells them
  // apart.
  std::ofstream(dir / "both.txt") << "lower";
  std::ofstream(dir / "BOTH.TXT") << "upper";
  const struct {
    std::string name;
    const char* found;  // null: no file
  } cases[] = {{path("PLAIN.TXT"), "earlier"}, {path("sets/LACE.jul"), "lace"}, {path("SETS/Lace.Jul"), "lace"},
               {path("both.txt"), "lower"},    {path("BOTH.TXT"), "upper"},     {path("Both.txt"), "upper"},
               {path("sets/lace"), nullptr},   {path("FOLDER"), nullptr}};
  // "Both.txt" is neither file's exact name, and BOTH.TXT, first in byte order, is expected.
  // "sets/lace" shows that no extension is supplied, and "FOLDER" that a directory found by its
  // other case still does not open.
  for (const auto& c : cases) {
    std::FILE* file = pc::open_user_file(c.name.c_str());
    EXPECT_EQ(file != nullptr, c.found != nullptr) << c.name;
    if (!file) continue;
    char text[16] = {};
    EXPECT_GT(std::fread(text, 1, sizeof text - 1, file), 0u);
    EXPECT_STREQ(text, c.found) << c.name;
    std::fclose(file);
  }
  ASSERT_TRUE(pc::save_user_file(path("SETS/LACE.JUL").c_str(), "saved"));
  EXPECT_EQ(contents("Sets/lace.JUL"), "saved") << "the file a load finds is the one a save replaces";
  ASSERT_TRUE(pc::save_user_file(path("SETS/NEW.JUL").c_str(), "new"));
  EXPECT_EQ(contents("Sets/NEW.JUL"), "new") << "a new file keeps the name as typed";
  // lace.JUL was replaced under its old name and NEW.JUL added, hence two.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "Sets"), fs::directory_iterator()), 2);
}
