// What a save may replace and what the new file keeps, for both programs
// that save: a file the user could not write is refused with the program's
// failed-save message; the file's mode, owner and group stay, through a link
// too; a file with a second name, or in a directory the user may not
// write, is written where it is; and nothing is left beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dump_reading.h"
#include "confined_run.h"
#include "save_runs.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using savetest::kGroup;
using savetest::kUser;

const char* const kEarlier = "earlier text\n";

struct stat status_of(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status;
}

void put(const fs::path& path, mode_t mode, uid_t owner = 0, gid_t group = 0) {
  std::ofstream(path, std::ios::binary) << kEarlier;
  ASSERT_EQ(chown(path.c_str(), owner, group), 0) << path;
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

void expect_kept(const fs::path& path, mode_t mode, uid_t owner, gid_t group) {
  const struct stat status = status_of(path);
  EXPECT_EQ(status.st_mode & 07777, mode) << path;
  EXPECT_EQ(status.st_uid, owner) << path;
  EXPECT_EQ(status.st_gid, group) << path;
}

// A user other than the one the cases run as.
constexpr uid_t kOtherUser = 12345;

// Sticky and writable by anyone, as /tmp is.
void shared(const fs::path& dir) { ASSERT_EQ(chmod(dir.c_str(), 01777), 0) << dir; }

void plant_link(const fs::path& link, const fs::path& to, uid_t owner, gid_t group) {
  fs::create_symlink(to, link);
  ASSERT_EQ(lchown(link.c_str(), owner, group), 0) << link;
}

struct Case {
  const char* name;
  bool as_user;  // run as the unprivileged user, not as root
  // Makes the files; the directory is root's, mode 0755, unless this
  // changes it.
  std::function<void(const fs::path& dir, const fs::path& file)> setup;
  bool saved;
  std::vector<std::string> others;  // names beside the file afterwards
  std::function<void(const fs::path& dir, const fs::path& file)> check;
};

const Case kCases[] = {
    {"a file no one may write, saved as root",
     false,
     [](const fs::path&, const fs::path& file) { put(file, 0444); },
     false,
     {},
     [](const fs::path&, const fs::path& file) { expect_kept(file, 0444, 0, 0); }},
    {"the user's own read-only file",
     true,
     [](const fs::path& dir, const fs::path& file) {
       ASSERT_EQ(chown(dir.c_str(), kUser, kGroup), 0);
       put(file, 0444, kUser, kGroup);
     },
     false,
     {},
     [](const fs::path&, const fs::path& file) { expect_kept(file, 0444, kUser, kGroup); }},
    {"someone else's file in the user's directory",
     true,
     [](const fs::path& dir, const fs::path& file) {
       ASSERT_EQ(chown(dir.c_str(), kUser, kGroup), 0);
       put(file, 0644);
     },
     false,
     {},
     [](const fs::path&, const fs::path& file) { expect_kept(file, 0644, 0, 0); }},
    {"someone else's file the user may write",
     true,
     [](const fs::path& dir, const fs::path& file) {
       ASSERT_EQ(chown(dir.c_str(), kUser, kGroup), 0);
       put(file, 0666);
     },
     true,
     {},
     [](const fs::path&, const fs::path& file) { expect_kept(file, 0666, 0, 0); }},
    {"the user's file in a directory the user may not write",
     true,
     [](const fs::path&, const fs::path& file) { put(file, 0640, kUser, kGroup); },
     true,
     {},
     [](const fs::path&, const fs::path& file) { expect_kept(file, 0640, kUser, kGroup); }},
    {"a new file in a directory the user may not write",
     true,
     [](const fs::path&, const fs::path&) {},
     false,
     {},
     [](const fs::path&, const fs::path& file) { EXPECT_FALSE(fs::exists(file)); }},
    {"another user's file through a link, saved as root",
     false,
     [](const fs::path& dir, const fs::path& file) {
       put(dir / "target", 0640, kUser, kGroup);
       fs::create_symlink("target", file);
     },
     true,
     {"target"},
     [](const fs::path& dir, const fs::path& file) {
       EXPECT_TRUE(fs::is_symlink(file));
       expect_kept(dir / "target", 0640, kUser, kGroup);
     }},
    {"a file with a second hard link",
     false,
     [](const fs::path& dir, const fs::path& file) {
       put(file, 0600);
       fs::create_hard_link(file, dir / "other");
     },
     true,
     {"other"},
     [](const fs::path& dir, const fs::path& file) {
       EXPECT_EQ(fs::hard_link_count(file), 2u);
       EXPECT_EQ(pc::testsupport::read_file(dir / "other"), pc::testsupport::read_file(file));
     }},
    {"another user's file, saved as root",
     false,
     [](const fs::path&, const fs::path& file) { put(file, 0604, kUser, kGroup); },
     true,
     {},
     [](const fs::path&, const fs::path& file) { expect_kept(file, 0604, kUser, kGroup); }},
    // A link in a sticky directory anyone may write is followed only as the
    // kernel's protected-symlinks rule would: when it is the user's own or
    // the directory owner's.
    {"a link another user planted in a shared directory, saved as root",
     false,
     [](const fs::path& dir, const fs::path& file) {
       shared(dir);
       fs::create_directory(dir / "elsewhere");
       put(dir / "elsewhere" / "roots", 0644);
       plant_link(file, dir / "elsewhere" / "roots", kUser, kGroup);
     },
     false,
     {"elsewhere"},
     [](const fs::path& dir, const fs::path& file) {
       EXPECT_TRUE(fs::is_symlink(file));
       EXPECT_EQ(pc::testsupport::read_file(dir / "elsewhere" / "roots"), kEarlier);
     }},
    {"a link another user planted in a shared directory, saved as the user",
     true,
     [](const fs::path& dir, const fs::path& file) {
       shared(dir);
       put(dir / "bashrc", 0644, kUser, kGroup);
       plant_link(file, dir / "bashrc", kOtherUser, kOtherUser);
     },
     false,
     {"bashrc"},
     [](const fs::path& dir, const fs::path&) { expect_kept(dir / "bashrc", 0644, kUser, kGroup); }},
    {"root's own link in a shared directory, saved as root",
     false,
     [](const fs::path& dir, const fs::path& file) {
       shared(dir);
       put(dir / "target", 0644);
       plant_link(file, "target", 0, 0);
     },
     true,
     {"target"},
     [](const fs::path& dir, const fs::path& file) {
       EXPECT_TRUE(fs::is_symlink(file));
       expect_kept(dir / "target", 0644, 0, 0);
     }},
    {"the directory owner's link in a shared directory, saved as the user",
     true,
     [](const fs::path& dir, const fs::path& file) {
       shared(dir);
       put(dir / "target", 0644, kUser, kGroup);
       plant_link(file, "target", 0, 0);
     },
     true,
     {"target"},
     [](const fs::path& dir, const fs::path& file) {
       EXPECT_TRUE(fs::is_symlink(file));
       expect_kept(dir / "target", 0644, kUser, kGroup);
     }},
};

TEST(Saves, RespectTheFileTheyReplace) {
  for (const savetest::Saver& saver : savetest::savers()) {
    const std::string unprivileged = savetest::why_not_unprivileged(saver.binary);
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(saver.program) + ": " + c.name);
      if (geteuid() != 0 && &c != &kCases[0]) {
        std::printf("left out: %s: %s (needs root)\n", saver.program, c.name);
        continue;
      }
      if (c.as_user && !unprivileged.empty()) {
        std::printf("left out: %s: %s: %s\n", saver.program, c.name, unprivileged.c_str());
        continue;
      }
      const pc::testsupport::TempDir directory("save-rules");
      const fs::path& dir = directory.path();
      ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
      if (geteuid() == 0) {
        ASSERT_EQ(chown(dir.c_str(), 0, 0), 0);
      }
      const fs::path file = dir / saver.file("pic");
      c.setup(dir, file);
      const std::string binary = c.as_user ? savetest::unprivileged_wrapper(saver.binary, dir).string() : saver.binary;
      const pc::testsupport::RunResult result = pc::testsupport::run_headless(binary, saver.script("pic"), dir);
      EXPECT_EQ(result.exit_status, 0) << result.output;
      EXPECT_EQ(result.output.find(saver.failed) == std::string::npos, c.saved) << result.output;
      if (fs::exists(file)) {
        const std::string now = pc::testsupport::read_file(file);
        if (c.saved) {
          EXPECT_NE(now, kEarlier);
          EXPECT_FALSE(now.empty());
        } else {
          EXPECT_EQ(now, kEarlier);
        }
      }
      c.check(dir, file);
      std::vector<std::string> expected = c.others;
      if (fs::exists(fs::symlink_status(file))) expected.push_back(file.filename().string());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(savetest::entries(dir), expected);  // no new file left beside it
    }
  }
}

// A typed path that leads out of the scenario's directory (through a link
// to its parent: the explorer takes a name that starts with '.' for an
// escape) changes nothing there: the harness keeps every program to its own
// directory.
TEST(Saves, OfAScenarioStayInItsOwnDirectory) {
  if (!pc::testsupport::confinement_available()) GTEST_SKIP() << "runs are not confined here (not root)";
  for (const savetest::Saver& saver : savetest::savers()) {
    SCOPED_TRACE(saver.program);
    const pc::testsupport::TempDir around("save-around");
    const fs::path inside = around / "inside";
    fs::create_directory(inside);
    fs::create_directory_symlink("..", inside / "out");
    const pc::testsupport::RunResult result =
        pc::testsupport::run_headless(saver.binary, saver.script("out/escaped"), inside);
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_NE(result.output.find(saver.failed), std::string::npos) << result.output;
    EXPECT_FALSE(fs::exists(around / saver.file("escaped")));
  }
}

}  // namespace
