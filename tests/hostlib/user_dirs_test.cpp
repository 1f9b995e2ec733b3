/*
 * Checks how a user's directories are worked out from environment variables and from the entries
 * of a user-dirs.dirs file. The tests that go through user_dirs() hand it a lookup made by table()
 * in place of the process's own environment. Where the file matters, XDG_CONFIG_HOME in that
 * lookup names a temporary directory holding one. The last test skips the file and gives text
 * straight to the parser of one entry.
 */
#include "user_dirs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "temp_dir.h"

namespace pc::hostlib {
namespace {

Environment table(const std::map<std::string, std::string>& values) {
  // The lambda keeps its own copy of the map, so the c_str() pointers it hands out do not hang on
  // the caller's temporary. An absent name gives null, as getenv does.
  return [values](const char* name) -> const char* {
    const auto found = values.find(name);
    return found == values.end() ? nullptr : found->second.c_str();
  };
}

TEST(UserDirs, DefaultsLieUnderTheHomeDirectory) {
  const UserDirs dirs = user_dirs(table({{"HOME", "/nowhere/home"}}));
  EXPECT_EQ(dirs.home, "/nowhere/home");
  EXPECT_EQ(dirs.config_home, "/nowhere/home/.config");
  EXPECT_EQ(dirs.data_home, "/nowhere/home/.local/share");
  EXPECT_EQ(dirs.pictures, "/nowhere/home/Pictures");
  EXPECT_EQ(dirs.documents, "/nowhere/home/Documents");
}

TEST(UserDirs, TheBaseDirectoriesComeFromTheEnvironmentWhenAbsolute) {
  const UserDirs dirs =
      user_dirs(table({{"HOME", "/h"}, {"XDG_CONFIG_HOME", "/c"}, {"XDG_DATA_HOME", "relative/d"}}));
  EXPECT_EQ(dirs.config_home, "/c");
  // A relative value counts as unset, so the default under HOME is taken.
  EXPECT_EQ(dirs.data_home, "/h/.local/share");
}

TEST(UserDirs, PicturesAndDocumentsComeFromUserDirsDirs) {
  testsupport::TempDir dir("user-dirs");
  // The stream is a temporary: it is closed, and its text written out, at the end of this
  // statement, before user_dirs() looks.
  std::ofstream(dir / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                           "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                           "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
                                           "XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n";
  const UserDirs dirs = user_dirs(table({{"HOME", "/h"}, {"XDG_CONFIG_HOME", dir.path().string()}}));
  EXPECT_EQ(dirs.pictures, "/h/Bilder");
  EXPECT_EQ(dirs.documents, "/srv/docs");
}

TEST(UserDirs, WhatIsNoSmallRegularFileIsAsGoodAsAbsent) {
  for (const char* kind : {"fifo", "zeros", "huge"}) {
    testsupport::TempDir dir("user-dirs");
    const std::filesystem::path file = dir / "user-dirs.dirs";
    if (std::string(kind) == "fifo") {
      // Nobody writes to this fifo, so a plain blocking open for reading would hang the test.
      ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
    } else if (std::string(kind) == "zeros") {
      std::filesystem::create_symlink("/dev/zero", file);
    } else {
      // The entry after the 1048576 comment characters is well formed; getting /h/Pictures shows
      // it was not used.
      std::ofstream(file) << std::string(1 << 20, '#') << "\nXDG_PICTURES_DIR=\"/far/down\"\n";
    }
    const UserDirs dirs = user_dirs(table({{"HOME", "/h"}, {"XDG_CONFIG_HOME", dir.path().string()}}));
    EXPECT_EQ(dirs.pictures, "/h/Pictures") << kind;
  }
}

TEST(UserDirs, OneEntryOfTheFile) {
  struct Case {
    const char* text;
    const char* value;
  };
  // An empty value means no usable entry. $HOME counts only as a whole name, the last of two
  // entries wins, and a longer key is a different key.
  const Case cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/h/Pictures"},
      {"  XDG_PICTURES_DIR=\"$HOME/My \\\"Best\\\" Shots\"\n", "/h/My \"Best\" Shots"},
      {"#XDG_PICTURES_DIR=\"/commented\"\n", ""},
      {"XDG_PICTURES_DIR=\"relative/path\"\n", ""},
      {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", ""},
      {"XDG_PICTURES_DIR=\"/unclosed\n", ""},
      {"XDG_PICTURES_DIR=\"/first\"\nXDG_PICTURES_DIR=\"/second\"\n", "/second"},
      {"XDG_PICTURES_DIRS=\"/other\"\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(user_dir_entry(c.text, "XDG_PICTURES_DIR", "/h"), c.value) << c.text;
}

}  // namespace
}  // namespace pc::hostlib
