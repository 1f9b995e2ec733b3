// A save interrupted by a signal: one that ends the program removes the new
// file first; after one that kills it outright, the next save of the name
// removes what was left. The signal comes exactly as the new file is being
// flushed, injected there by strace.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dump_reading.h"
#include "save_runs.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

const char* const kEarlier = "earlier text\n";

// Empty when strace can trace a program here; otherwise why not.
std::string why_no_strace() {
  if (pc::testsupport::run_command({"/bin/sh", "-c", "strace -o /dev/null true"}, fs::temp_directory_path())
          .exit_status != 0)
    return "strace is missing or may not trace here";
  return {};
}

// A wrapper in dir that runs binary under strace, which sends it the signal
// as it enters its first call of `call` (by default fsync: in the middle of
// its save).
fs::path signalling_wrapper(const std::string& binary, const fs::path& dir, const char* signal_name,
                            const char* call = "fsync") {
  const fs::path wrapper = dir / "signal.sh";
  {
    std::ofstream out(wrapper);
    out << "#!/bin/sh\nexec strace -f -o /dev/null -e trace=" << call << " -e inject=" << call
        << ":signal=" << signal_name << ":when=1 '" << fs::absolute(binary).string() << "' \"$@\"\n";
  }
  fs::permissions(wrapper, fs::perms::owner_all);
  return wrapper;
}

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names = savetest::entries(dir);
  std::erase(names, "signal.sh");
  return names;
}

TEST(SavesInterrupted, BySignalsThatEndTheProgramLeaveNoNewFile) {
  const std::string missing = why_no_strace();
  if (!missing.empty()) GTEST_SKIP() << missing;
  const struct {
    const char* name;
    int number;
  } signals[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
  for (const savetest::Saver& saver : savetest::savers()) {
    for (const auto& signal : signals) {
      SCOPED_TRACE(std::string(saver.program) + " " + signal.name);
      const pc::testsupport::TempDir dir("save-signal");
      const std::string file = saver.file("pic");
      std::ofstream(dir / file) << kEarlier;
      const pc::testsupport::RunResult result = pc::testsupport::run_headless(
          signalling_wrapper(saver.binary, dir.path(), signal.name).string(), saver.script("pic"), dir.path());
      EXPECT_EQ(result.exit_status, 128 + signal.number) << result.output;
      EXPECT_EQ(pc::testsupport::read_file(dir / file), kEarlier);
      EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{file});
    }
  }
}

// Whether the file system under dir keeps user extended attributes.
bool keeps_attributes(const fs::path& dir) {
  const fs::path probe = dir / "probe";
  std::ofstream(probe) << "";
  const bool kept = setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
  fs::remove(probe);
  return kept;
}

// Killed as it writes the new file, or as it gives it the file's name,
// when the new file already has the final mode.
TEST(SavesInterrupted, ByKillTheNextSaveOfTheNameRemovesWhatWasLeft) {
  const std::string missing = why_no_strace();
  if (!missing.empty()) GTEST_SKIP() << missing;
  for (const savetest::Saver& saver : savetest::savers()) {
    for (const char* call : {"fsync", "renameat"}) {
      SCOPED_TRACE(std::string(saver.program) + " killed at " + call);
      const pc::testsupport::TempDir dir("save-kill");
      if (std::string(call) == "renameat" && !keeps_attributes(dir.path())) {
        std::printf("left out: killed at renameat: the temporary directory keeps no extended attributes\n");
        continue;
      }
      const std::string file = saver.file("pic");
      std::ofstream(dir / file) << kEarlier;
      // A file of the same pattern that is not a dead save's (another mode)
      // stays.
      const std::string lookalike = "." + file + ".save-abcdef";
      std::ofstream(dir / lookalike) << "mine";
      const pc::testsupport::RunResult killed = pc::testsupport::run_headless(
          signalling_wrapper(saver.binary, dir.path(), "SIGKILL", call).string(), saver.script("pic"), dir.path());
      EXPECT_EQ(killed.exit_status, 128 + SIGKILL) << killed.output;
      EXPECT_EQ(pc::testsupport::read_file(dir / file), kEarlier);
      EXPECT_EQ(names_in(dir.path()).size(), 3u);  // the file, the look-alike and what the killed save left
      const pc::testsupport::RunResult next =
          pc::testsupport::run_headless(saver.binary, saver.script("pic"), dir.path());
      EXPECT_EQ(next.exit_status, 0) << next.output;
      EXPECT_NE(pc::testsupport::read_file(dir / file), kEarlier);
      std::vector<std::string> expected = {lookalike, file};
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(names_in(dir.path()), expected);
      EXPECT_EQ(pc::testsupport::read_file(dir / lookalike), "mine");
    }
  }
}

}  // namespace
