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

using savetest::signalling_wrapper;
using savetest::why_no_strace;

using savetest::entries;

TEST(SavesInterrupted, BySignalsThatEndTheProgramLeaveNoNewFile) {
  const std::string missing = why_no_strace();
  if (!missing.empty()) GTEST_SKIP() << missing;
  const savetest::NamedSignal signals[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
  for (const savetest::Saver& saver : savetest::savers()) {
    for (const auto& signal : signals) {
      SCOPED_TRACE(std::string(saver.program) + " " + signal.name);
      const pc::testsupport::TempDir dir("save-signal");
      const std::string file = saver.file("pic");
      std::ofstream(dir / file) << kEarlier;
      const pc::testsupport::RunResult result = pc::testsupport::run_headless(
          signalling_wrapper(saver.binary, dir.path(), signal.name, "fsync").string(), saver.script("pic"), dir.path());
      EXPECT_EQ(result.exit_status, 128 + signal.number) << result.output;
      EXPECT_EQ(pc::testsupport::read_file(dir / file), kEarlier);
      EXPECT_EQ(entries(dir.path()), std::vector<std::string>{file});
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
      EXPECT_EQ(entries(dir.path()).size(), 3u);  // the file, the look-alike and what the killed save left
      const pc::testsupport::RunResult next =
          pc::testsupport::run_headless(saver.binary, saver.script("pic"), dir.path());
      EXPECT_EQ(next.exit_status, 0) << next.output;
      EXPECT_NE(pc::testsupport::read_file(dir / file), kEarlier);
      std::vector<std::string> expected = {lookalike, file};
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(entries(dir.path()), expected);
      EXPECT_EQ(pc::testsupport::read_file(dir / lookalike), "mine");
    }
  }
}

}  // namespace
