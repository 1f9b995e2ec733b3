// The files a headless run writes besides the program's own (dumps, clips,
// the speaker log): a name that is not a regular file is refused at once and
// the run goes on; a log the disk cannot take is reported.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "full_disk.h"
#include "headless_run.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using pc::testsupport::FullDisk;
using pc::testsupport::run_headless;
using pc::testsupport::TempDir;

// velko3 opens on its help screen (text mode) and draws once past it.
const std::string kPastHelp = "polls 1\nkey Space\nwait 100\n";

bool named_fifo(const fs::path& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

TEST(HeadlessOutputs, AFifoIsRefusedAtOnceAndTheRunGoesOn) {
  struct Case {
    const char* what;
    std::string script;  // names the FIFO "out" on line 1 or 4
    const char* message;
  };
  const Case cases[] = {
      {"a text dump", "dump out\n" + kPastHelp, "headless: cannot write out: not a regular file"},
      {"a picture dump", kPastHelp + "dump out\n", "headless: cannot write out: not a regular file"},
      {"a recording", kPastHelp + "record out\nwait 100\n", "script line 4: cannot create out: not a regular file"},
      {"a speaker log", kPastHelp + "speakerlog out\nkey v\nwait 100\n",
       "script line 4: cannot write out: not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir("headless-fifo");
    ASSERT_EQ(::mkfifo((dir / "out").c_str(), 0600), 0);
    // Opening a FIFO for writing waits for a reader that never comes: the
    // limit ends such a run rather than the suite.
    const auto run = run_headless(VELKO3_HEADLESS, c.script + "dump after.png\n", dir.path(), std::chrono::seconds(30));
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_TRUE(fs::exists(dir / "after.png")) << run.output;
    EXPECT_TRUE(named_fifo(dir / "out"));
  }
}

TEST(HeadlessOutputs, ASpeakerLogTheDiskCannotTakeIsReported) {
  const std::string script = kPastHelp + "speakerlog disk/tones.log\nkey v\nwait 500\nkey v\nwait 100\n";
  for (const bool mounted_disk : {true, false}) {
    SCOPED_TRACE(mounted_disk ? "a full disk" : "a file size limit of 0");
    const TempDir dir("headless-fulllog");
    std::unique_ptr<FullDisk> disk;  // unmounted before the directory goes
    std::string binary = VELKO3_HEADLESS;
    if (mounted_disk) {
      disk = std::make_unique<FullDisk>(dir / "disk");
      if (!disk->mounted()) {
        std::printf("no tmpfs can be mounted here: the full-disk case is left out\n");
        continue;
      }
      disk->fill();
    } else {
      fs::create_directory(dir / "disk");
      binary = pc::testsupport::write_nothing_wrapper(binary, dir.path()).string();
    }
    const auto run = run_headless(binary, script, dir.path());
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_NE(run.output.find("script line 4: cannot write disk/tones.log: "), std::string::npos) << run.output;
  }
}

}  // namespace
