// A save keeps the old file's access control list and extended attributes:
// the new file takes them, or, where the user may not give them to a new
// file, the save writes the old one where it is. Checked with the acl
// package's own tools.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dump_reading.h"
#include "save_runs.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using pc::testsupport::run_command;

const char* const kEarlier = "earlier text\n";

std::string acl_of(const fs::path& file) {
  return run_command({"/usr/bin/env", "getfacl", "--omit-header", "--numeric", file.string()}, file.parent_path())
      .output;
}

std::string attribute(const fs::path& file, const char* name) {
  char value[64];
  const ssize_t size = getxattr(file.c_str(), name, value, sizeof value);
  return size < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(size));
}

// Empty when dir's file system keeps access lists and user attributes and
// the acl tools are here; otherwise why not.
std::string why_not(const fs::path& dir) {
  const fs::path probe = dir / "probe";
  std::ofstream(probe) << "";
  std::string why;
  if (run_command({"/usr/bin/env", "setfacl", "-m", "u:12345:r", probe.string()}, dir).exit_status != 0)
    why = "setfacl is missing (the acl package) or the temporary directory keeps no access lists";
  else if (setxattr(probe.c_str(), "user.probe", "1", 1, 0) != 0)
    why = "the temporary directory keeps no user extended attributes";
  fs::remove(probe);
  return why;
}

TEST(SavedAttributes, AccessListsAndAttributesStay) {
  for (const savetest::Saver& saver : savetest::savers()) {
    SCOPED_TRACE(saver.program);
    const pc::testsupport::TempDir dir("save-acl");
    const std::string missing = why_not(dir.path());
    if (!missing.empty()) GTEST_SKIP() << missing;
    const fs::path file = dir / saver.file("pic");
    std::ofstream(file) << kEarlier;
    chmod(file.c_str(), 0644);
    // One user denied what the others may, one granted more.
    ASSERT_EQ(
        run_command({"/usr/bin/env", "setfacl", "-m", "u:12345:---,u:12346:rw", file.string()}, dir.path()).exit_status,
        0);
    ASSERT_EQ(setxattr(file.c_str(), "user.comment", "mine", 4, 0), 0);
    const std::string before = acl_of(file);
    ASSERT_NE(before.find("user:12345:---"), std::string::npos) << before;
    const pc::testsupport::RunResult result =
        pc::testsupport::run_headless(saver.binary, saver.script("pic"), dir.path());
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(result.output.find(saver.failed), std::string::npos) << result.output;
    EXPECT_NE(pc::testsupport::read_file(file), kEarlier);
    EXPECT_EQ(acl_of(file), before);
    EXPECT_EQ(attribute(file, "user.comment"), "mine");
    EXPECT_EQ(savetest::entries(dir.path()), std::vector<std::string>{file.filename().string()});
  }
}

// A security attribute only root may set: the user's save cannot give it
// to a new file, so it writes the file where it is, which keeps it.
TEST(SavedAttributes, ThatCannotBeGivenAreKeptByWritingInPlace) {
  for (const savetest::Saver& saver : savetest::savers()) {
    SCOPED_TRACE(saver.program);
    const std::string unprivileged = savetest::why_not_unprivileged(saver.binary);
    if (!unprivileged.empty()) GTEST_SKIP() << unprivileged;
    const pc::testsupport::TempDir dir("save-secured");
    const fs::path file = dir / saver.file("pic");
    std::ofstream(file) << kEarlier;
    if (setxattr(file.c_str(), "security.pc-test", "root's", 6, 0) != 0)
      GTEST_SKIP() << "the temporary directory keeps no security attributes";
    ASSERT_EQ(chown(dir.path().c_str(), savetest::kUser, savetest::kGroup), 0);
    // A private temporary directory (mode 0700) keeps the user out.
    const std::string reach =
        "setpriv --reuid=65534 --regid=65534 --clear-groups test -w '" + dir.path().string() + "'";
    if (run_command({"/bin/sh", "-c", reach}, dir.path()).exit_status != 0)
      GTEST_SKIP() << "the unprivileged user cannot reach " << dir.path() << " (a private TMPDIR)";
    ASSERT_EQ(chown(file.c_str(), savetest::kUser, savetest::kGroup), 0);
    struct stat old {};
    ASSERT_EQ(stat(file.c_str(), &old), 0);
    const pc::testsupport::RunResult result = pc::testsupport::run_headless(
        savetest::unprivileged_wrapper(saver.binary, dir.path()).string(), saver.script("pic"), dir.path());
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(result.output.find(saver.failed), std::string::npos) << result.output;
    EXPECT_NE(pc::testsupport::read_file(file), kEarlier);
    struct stat now {};
    ASSERT_EQ(stat(file.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, old.st_ino) << "written where it was";
    EXPECT_EQ(attribute(file, "security.pc-test"), "root's");
    EXPECT_EQ(savetest::entries(dir.path()), std::vector<std::string>{file.filename().string()});
  }
}

}  // namespace
