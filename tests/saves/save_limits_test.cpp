// A save stopped by a limit or a signal never alters the old contents: a
// file size limit (with SIGXFSZ ignored, or left to end the program) fails
// the save with the program's message, whatever the old file's size and
// whether it is replaced or, having a second hard link, written where it
// is; and a signal that arrives as the file is written over waits until
// the file is whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dump_reading.h"
#include "save_runs.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Old contents: a line, or over two megabytes of them.
std::string earlier(bool big) {
  std::string text = "earlier text\n";
  if (big)
    while (text.size() < 2'100'000) text += text;
  return text;
}

TEST(SavesLimited, ByAFileSizeLimitKeepTheOldContents) {
  for (const savetest::Saver& saver : savetest::savers()) {
    for (const bool big : {false, true}) {
      for (const bool linked : {false, true}) {
        for (const bool ignored : {false, true}) {
          SCOPED_TRACE(std::string(saver.program) + (big ? ", 2 MB" : ", small") +
                       (linked ? ", second hard link" : "") + (ignored ? ", SIGXFSZ ignored" : ""));
          const pc::testsupport::TempDir dir("save-limit");
          const std::string file = saver.file("pic");
          const std::string old = earlier(big);
          std::ofstream(dir / file, std::ios::binary) << old;
          if (linked) fs::create_hard_link(dir / file, dir / "other");
          const fs::path limited =
              savetest::shell_wrapper(saver.binary, dir.path(), ignored ? "trap '' XFSZ" : "", "prlimit --fsize=20");
          const pc::testsupport::RunResult result =
              pc::testsupport::run_headless(limited.string(), saver.script("pic"), dir.path());
          EXPECT_EQ(result.exit_status, 0) << result.output;
          EXPECT_NE(result.output.find(saver.failed), std::string::npos) << result.output;
          EXPECT_TRUE(pc::testsupport::read_file(dir / file) == old) << "the old file changed";
          std::vector<std::string> expected = {file};
          if (linked) expected.push_back("other");
          std::sort(expected.begin(), expected.end());
          EXPECT_EQ(savetest::entries(dir.path()), expected);
        }
      }
    }
  }
}

// SIGQUIT, SIGUSR1 and SIGALRM end a program as SIGTERM does, but a
// program has no reason to expect them: sent as the first byte is written
// over a large file with a second name, they wait until it is whole.
TEST(SavesLimited, InPlaceAreWholeWhateverSignalArrives) {
  const std::string missing = savetest::why_no_strace();
  if (!missing.empty()) GTEST_SKIP() << missing;
  const savetest::NamedSignal signals[] = {{"SIGQUIT", SIGQUIT}, {"SIGUSR1", SIGUSR1}, {"SIGALRM", SIGALRM}};
  for (const savetest::Saver& saver : savetest::savers()) {
    for (const auto& signal : signals) {
      SCOPED_TRACE(std::string(saver.program) + " " + signal.name);
      const pc::testsupport::TempDir dir("save-whole");
      const std::string file = saver.file("pic");
      const std::string old = earlier(true);
      std::ofstream(dir / file, std::ios::binary) << old;
      fs::create_hard_link(dir / file, dir / "other");
      const fs::path signalled = savetest::signalling_wrapper(saver.binary, dir.path(), signal.name, "pwrite64");
      const pc::testsupport::RunResult result =
          pc::testsupport::run_headless(signalled.string(), saver.script("pic"), dir.path());
      EXPECT_EQ(result.exit_status, 128 + signal.number) << result.output;
      const std::string now = pc::testsupport::read_file(dir / file);
      // Either as it was or wholly the new one, which is a few lines.
      EXPECT_TRUE(now == old || (now.size() < 4096 && now.find("earlier text") == std::string::npos))
          << now.size() << " bytes, starting " << now.substr(0, 80);
      EXPECT_EQ(pc::testsupport::read_file(dir / "other"), now);
    }
  }
}

}  // namespace
