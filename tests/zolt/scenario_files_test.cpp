// What zolt does with the parameter files a user names, run whole on the
// headless host: a write that fails says so and keeps the earlier file, a
// name that is not a regular file is refused at once with the not-found
// message, and a click it never reads does not hold the run up.
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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

// The ten values as written, as numbers.
std::vector<double> values(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> read;
  std::string word;
  while (in >> word) read.push_back(std::strtod(word.c_str(), nullptr));
  return read;
}

std::string presses(char key, int count) {
  std::string line = "key";
  for (int i = 0; i < count; ++i) line += std::string(" ") + key;
  return line + "\n";
}

// Halving the step size or the window far past the smallest double and
// doubling them back, then doubling them far past the largest: each stops
// where it would vanish or overflow, and every file holds ten finite numbers.
TEST(Write, TheStepSizeAndTheWindowStayFiniteAndAboveZero) {
  const std::string script = "key Enter\npolls 200\n" + presses('d', 1100) + presses('D', 1100) +
                             presses('i', 1100) + presses('I', 1100) + "key w\ntype back.prm\nkey Enter\n" +
                             presses('D', 1500) + presses('I', 1500) + "key m\nkey m\nkey w\ntype far.prm\nkey Enter\n";
  const ZoltRun run = runzolt("limits", script, Files{{"zolt.prm", EARLIER}});
  EXPECT_EQ(run.result.exit_status, 0) << run.result.output;
  EXPECT_EQ(run.result.output.find(CREATIONERROR), std::string::npos);
  for (const char* name : {"back.prm", "far.prm"}) {
    SCOPED_TRACE(name);
    const std::string text = run.file(name);
    EXPECT_EQ(text.find_first_of("ni"), std::string::npos) << text;  // no inf, no nan
    const std::vector<double> v = values(text);
    ASSERT_EQ(v.size(), 10u) << text;
    for (const double value : v) EXPECT_TRUE(std::isfinite(value)) << text;
    EXPECT_GT(v[4], v[3]) << text;  // hix above lox
    EXPECT_GT(v[6], v[5]) << text;  // hiy above loy
    EXPECT_GT(v[7], 0) << text;     // h
  }
  EXPECT_GE(values(run.file("back.prm"))[7], 0.2);  // halving stopped short of zero, doubling went on
}

// A value that a file made infinite is never written out as "inf".
TEST(Write, AValueThatIsNotANumberIsNotWritten) {
  const ZoltRun run = runzolt("notfinite", writing("pic.prm"),
                              Files{{"pic.prm", EARLIER}, {"zolt.prm", "1e999 2 0 -20 20 -16 16 0.1 50 4"}});
  EXPECT_EQ(run.result.exit_status, 0) << run.result.output;
  EXPECT_NE(run.result.output.find(CREATIONERROR), std::string::npos) << run.result.output;
  EXPECT_EQ(run.file("pic.prm"), EARLIER);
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
    const pc::testsupport::RunResult result = pc::testsupport::run_headless(
        ZOLT_HEADLESS, std::string("key Enter\npolls 200\nkey r\ntype ") + name + "\nkey Enter\nkey l\npolls 200\n",
        dir);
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
  const ZoltRun run = runzolt("click", "key Enter\npolls 200\nclick left 10 10\nclick right\npolls 200\n");
  EXPECT_EQ(run.result.exit_status, 0) << run.result.output;
  EXPECT_NE(run.result.output.find("script line 3: given up: the program did not read the mouse buttons in 1000 polls\n"),
            std::string::npos)
      << run.result.output;
  EXPECT_NE(run.result.output.find("script line 4: given up"), std::string::npos);
}

}  // namespace
}  // namespace zolt
