// What zolt does with the parameter files a user names, run whole on the
// headless host: a write that fails says so and keeps the earlier file, a
// name that is not a regular file is refused at once with the not-found
// message, and a click it never reads does not hold the run up.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "dump_reading.h"
#include "full_disk.h"
#include "temp_dir.h"
#include "zolt_machine.h"

namespace zolt {
namespace {

namespace fs = std::filesystem;

const char* const EARLIER = "1.5 2.5 1 -10 10 -8 8 0.2 40 3";
const char* const CREATIONERROR = "File creation error.  Press any key to continue.\n";

void writefile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Past the title screen, w with the name typed, and a key after it.
std::string writing(const std::string& name) {
  return "key Enter\npolls 200\nkey w\ntype " + name + "\nkey Enter\nkey Enter\npolls 200\n";
}

enum class Full { LinkToFullDevice, FullDiskEarlierFile, FullDiskNewFile, NothingWritable };

TEST(FailedWrite, SaysSoAndKeepsTheEarlierFile) {
  for (const Full full : {Full::LinkToFullDevice, Full::FullDiskEarlierFile, Full::FullDiskNewFile,
                          Full::NothingWritable}) {
    SCOPED_TRACE(static_cast<int>(full));
    const pc::testsupport::TempDir directory("zolt-fullwrite");
    const fs::path& dir = directory.path();
    std::unique_ptr<pc::testsupport::FullDisk> disk;  // unmounted before the directory goes
    std::string name = "pic.prm";
    std::string binary = ZOLT_HEADLESS;
    switch (full) {
      case Full::LinkToFullDevice:
        fs::create_symlink("/dev/full", dir / name);
        break;
      case Full::FullDiskEarlierFile:
      case Full::FullDiskNewFile:
        disk = std::make_unique<pc::testsupport::FullDisk>(dir / "disk");
        if (!disk->mounted()) {
          std::printf("no tmpfs can be mounted here: the full-disk cases are left out\n");
          continue;
        }
        name = "disk/pic.prm";
        if (full == Full::FullDiskEarlierFile) writefile(dir / name, EARLIER);
        disk->fill();
        break;
      case Full::NothingWritable:
        writefile(dir / name, EARLIER);
        binary = pc::testsupport::write_nothing_wrapper(ZOLT_HEADLESS, dir).string();
        break;
    }
    const pc::testsupport::RunResult result = pc::testsupport::run_headless(binary, writing(name), dir);
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_NE(result.output.find(CREATIONERROR), std::string::npos) << result.output;
    if (full == Full::LinkToFullDevice) {
      ASSERT_TRUE(fs::is_symlink(dir / name));
      EXPECT_EQ(fs::read_symlink(dir / name), "/dev/full");
    } else if (full == Full::FullDiskNewFile) {
      EXPECT_FALSE(fs::exists(dir / name));
    } else {
      EXPECT_EQ(pc::testsupport::read_file(dir / name), EARLIER);
    }
    for (const auto& entry : fs::directory_iterator((dir / name).parent_path())) {
      const std::string file = entry.path().filename().string();
      EXPECT_TRUE(file == "pic.prm" || file == "filler" || file == "disk" || file == "write-nothing.sh" ||
                  file.rfind("script-", 0) == 0)
          << file;
    }
  }
}

TEST(Write, ReplacesTheEarlierFileWithTheValuesInForce) {
  const ZoltRun run = runzolt("rewrite", writing("pic.prm"), Files{{"pic.prm", EARLIER}, {"zolt.prm", EARLIER}});
  EXPECT_EQ(run.result.exit_status, 0) << run.result.output;
  EXPECT_EQ(run.result.output.find(CREATIONERROR), std::string::npos);
  EXPECT_EQ(run.file("pic.prm"), "1.500000 2.500000 1 -10.000000 10.000000 -8.000000 8.000000 0.200000 40 3");
}

// Each odd name is read with r, and l then shows the parameter screen only
// if the message did not take the l.
TEST(Read, ANameThatIsNotARegularFileIsNotFoundAndTheNextKeyAnswersTheMessage) {
  for (const char* name : {"folder.prm", "fifo.prm", "/dev/stdin"}) {
    SCOPED_TRACE(name);
    const pc::testsupport::TempDir directory("zolt-oddread");
    const fs::path& dir = directory.path();
    fs::create_directory(dir / "folder.prm");
    ASSERT_EQ(mkfifo((dir / "fifo.prm").c_str(), 0600), 0);
    const auto started = std::chrono::steady_clock::now();
    const pc::testsupport::RunResult result = pc::testsupport::run_headless(
        ZOLT_HEADLESS, std::string("key Enter\npolls 200\nkey r\ntype ") + name + "\nkey Enter\nkey l\npolls 200\n",
        dir);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_NE(result.output.find(std::string("Can't find file ") + name + ".  Press any key to continue.\n"),
              std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("Use the suggested keys"), std::string::npos) << result.output;
  }
}

// Zolt never reads the mouse: a scripted click is given up on soon, with a
// line on standard error, instead of being held for a million trail steps.
TEST(Click, ThatZoltNeverReadsIsGivenUpOnSoonAndSaidSo) {
  const auto started = std::chrono::steady_clock::now();
  const ZoltRun run = runzolt("click", "key Enter\npolls 200\nclick left 10 10\nclick right\npolls 200\n");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
  EXPECT_EQ(run.result.exit_status, 0) << run.result.output;
  EXPECT_NE(run.result.output.find("script line 3: given up: the program did not read the mouse buttons in 1000 polls\n"),
            std::string::npos)
      << run.result.output;
  EXPECT_NE(run.result.output.find("script line 4: given up"), std::string::npos);
}

}  // namespace
}  // namespace zolt
