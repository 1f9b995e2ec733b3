// The files a headless run writes besides the program's own (dumps, clips,
// the speaker log): a name that is not a regular file is refused at once and
// the run goes on; a log or a picture the disk cannot take is reported, and
// leaves no file; a link another user planted in a shared directory is not
// followed; a dump of the clip being recorded is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dump_reading.h"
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

void put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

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

// velko3's headless build, and a disk/ in dir that takes nothing more: a
// full memory file system (mounted), or a file size limit of 0. `before`
// puts files there while it still takes them. No binary when no file
// system can be mounted here.
struct FullDiskRun {
  std::unique_ptr<FullDisk> disk;  // unmounted before the directory goes
  std::string binary;
};

FullDiskRun full_disk_run(
    const TempDir& dir, bool mounted, const std::function<void()>& before = [] {}) {
  FullDiskRun run;
  if (mounted) {
    run.disk = std::make_unique<FullDisk>(dir / "disk");
    if (!run.disk->mounted()) {
      std::printf("no tmpfs can be mounted here: the full-disk case is left out\n");
      return run;
    }
    before();
    run.disk->fill();
    run.binary = VELKO3_HEADLESS;
  } else {
    fs::create_directory(dir / "disk");
    before();
    run.binary = pc::testsupport::write_nothing_wrapper(VELKO3_HEADLESS, dir.path()).string();
  }
  return run;
}

TEST(HeadlessOutputs, ASpeakerLogTheDiskCannotTakeIsReported) {
  const std::string script = kPastHelp + "speakerlog disk/tones.log\nkey v\nwait 500\nkey v\nwait 100\n";
  for (const bool mounted_disk : {true, false}) {
    SCOPED_TRACE(mounted_disk ? "a full disk" : "a file size limit of 0");
    const TempDir dir("headless-fulllog");
    const FullDiskRun full = full_disk_run(dir, mounted_disk);
    if (full.binary.empty()) continue;
    const auto run = run_headless(full.binary, script, dir.path());
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_NE(run.output.find("script line 4: cannot write disk/tones.log: "), std::string::npos) << run.output;
  }
}

// A picture or a text dump the disk cannot take: the reason in one line,
// and neither an empty nor a cut file, whether it was new or replacing one.
TEST(HeadlessOutputs, ADumpTheDiskCannotTakeSaysWhyAndLeavesNoFile) {
  const std::string script = kPastHelp + "dump disk/new.png\ndump disk/old.png\ndump disk/old.txt\n";
  for (const bool mounted_disk : {true, false}) {
    SCOPED_TRACE(mounted_disk ? "a full disk" : "a file size limit of 0");
    const TempDir dir("headless-fulldump");
    const FullDiskRun full = full_disk_run(dir, mounted_disk, [&] {
      put(dir / "disk" / "old.png", "the old picture");
      put(dir / "disk" / "old.txt", "the old text");
    });
    if (full.binary.empty()) continue;
    const auto run = run_headless(full.binary, script, dir.path());
    EXPECT_EQ(run.exit_status, 0) << run.output;
    const std::string why = mounted_disk ? std::strerror(ENOSPC) : std::strerror(EFBIG);
    for (const char* name : {"new.png", "old.png", "old.txt"})
      EXPECT_NE(run.output.find(std::string("headless: cannot write disk/") + name + ": " + why), std::string::npos)
          << run.output;
    EXPECT_FALSE(fs::exists(dir / "disk" / "new.png"));
    EXPECT_EQ(pc::testsupport::read_file(dir / "disk" / "old.png"), "the old picture");
    EXPECT_EQ(pc::testsupport::read_file(dir / "disk" / "old.txt"), "the old text");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir / "disk"))
      if (entry.path().filename().string().rfind(".", 0) == 0 && entry.path().filename() != ".fill")
        left.push_back(entry.path().filename().string());
    EXPECT_TRUE(left.empty()) << left.front();
  }
}

// In a sticky directory anyone may write, as /tmp is, a link another user
// made is not followed: neither a dump nor a clip writes where it points.
TEST(HeadlessOutputs, ALinkAnotherUserPlantedInASharedDirectoryIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to plant another user's link";
  const TempDir dir("headless-planted");
  ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
  fs::create_directory(dir / "elsewhere");
  const fs::path target = dir / "elsewhere" / "roots";
  put(target, "root's own");
  for (const char* name : {"title.txt", "shot.png", "clip.gif", "tones.log"}) {
    fs::create_symlink(target, dir / name);
    ASSERT_EQ(::lchown((dir / name).c_str(), 65534, 65534), 0);
  }
  const auto run = run_headless(
      VELKO3_HEADLESS,
      "dump title.txt\n" + kPastHelp + "dump shot.png\nrecord clip.gif\nspeakerlog tones.log\nkey v\nwait 100\n",
      dir.path());
  EXPECT_EQ(run.exit_status, 0) << run.output;
  const std::string planted = ": a link another user made in a shared directory";
  for (const std::string line : {"headless: cannot write title.txt", "headless: cannot write shot.png",
                                 "script line 6: cannot create clip.gif", "script line 7: cannot write tones.log"})
    EXPECT_NE(run.output.find(line + planted), std::string::npos) << line << "\n" << run.output;
  EXPECT_EQ(pc::testsupport::read_file(target), "root's own");
}

// A dump of the name the running recording writes to would be replaced by
// the clip when it ends: it is refused, and the clip comes out whole.
TEST(HeadlessOutputs, ADumpOfTheClipBeingRecordedIsRefused) {
  const TempDir dir("headless-sameclip");
  const auto run = run_headless(
      VELKO3_HEADLESS, kPastHelp + "record clip.gif\nwait 100\ndump clip.gif\nkey Space\nwait 100\nstoprecord\n",
      dir.path());
  EXPECT_EQ(run.exit_status, 0) << run.output;
  EXPECT_NE(run.output.find("headless: cannot write clip.gif: this program is writing it already"), std::string::npos)
      << run.output;
  const std::string clip = pc::testsupport::read_file(dir / "clip.gif");
  ASSERT_GT(clip.size(), 6u);
  EXPECT_EQ(clip.substr(0, 6), "GIF89a");
  EXPECT_EQ(clip.back(), '\x3B');  // the trailer: the clip was finished
}

}  // namespace
