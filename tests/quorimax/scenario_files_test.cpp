// What the explorer does with files a user names, run whole on the headless
// host: a save that fails keeps the earlier file, a name that is not a
// regular file is refused without waiting, odd names list as they are, and
// a step size grown without end still saves a file that loads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "full_disk.h"
#include "headless_run.h"
#include "shell_machine.h"
#include "temp_dir.h"

namespace quorimax {

namespace {

namespace fs = std::filesystem;
using pc::testsupport::read_text_dump;
using shelltest::joined;

// A run in a directory of its own.
struct FileRun {
  pc::testsupport::TempDir directory{"quorimax_files"};
  const fs::path& dir = directory.path();
  pc::testsupport::RunResult result{};
  void go(const std::string& script, const std::string& binary = QUORIMAX_HEADLESS) {
    result = pc::testsupport::run_headless(binary, script, dir);
  }
  std::string screen(const std::string& dump) const { return joined(read_text_dump(dir / dump)); }
  std::string file(const std::string& name) const { return pc::testsupport::read_file(dir / name); }
  void put(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
};

// Past the title screen, then the key's dialogue with the name typed, and a
// key for the message.
std::string dialogue(char key, const std::string& name) {
  return std::string("key Enter\nwait 200\nkey ") + key + "\ntype " + name + "\nkey Enter\nkey Enter\nwait 200\n";
}

const char* const kEarlier = "2\n0.25 0.5\n0 0\n0 0\n";

enum class Full { LinkToFullDevice, FullDisk, NothingWritable };

TEST(ExplorerFiles, AFailedSaveKeepsTheEarlierFileAndSaysSo) {
  for (const Full full : {Full::LinkToFullDevice, Full::FullDisk, Full::NothingWritable}) {
    SCOPED_TRACE(static_cast<int>(full));
    FileRun r;
    std::string name = "pic";
    std::string binary = QUORIMAX_HEADLESS;
    std::unique_ptr<pc::testsupport::FullDisk> disk;
    switch (full) {
      case Full::LinkToFullDevice:
        fs::create_symlink("/dev/full", r.dir / "pic.JUL");
        break;
      case Full::FullDisk:
        disk = std::make_unique<pc::testsupport::FullDisk>(r.dir / "disk");
        if (!disk->mounted()) {
          std::printf("no tmpfs can be mounted here: the full-disk case is left out\n");
          continue;
        }
        name = "disk/pic";
        r.put("disk/pic.JUL", kEarlier);
        disk->fill();
        break;
      case Full::NothingWritable:
        r.put("pic.JUL", kEarlier);
        binary = pc::testsupport::write_nothing_wrapper(QUORIMAX_HEADLESS, r.dir).string();
        break;
    }
    r.go(dialogue('s', name), binary);
    EXPECT_EQ(r.result.exit_status, 0) << r.result.output;
    // What the console showed (a dump could not be written on a disk that
    // takes nothing).
    EXPECT_NE(r.result.output.find("Can't write pic file.  Press any key to continue."), std::string::npos)
        << r.result.output;
    if (full == Full::LinkToFullDevice) {
      ASSERT_TRUE(fs::is_symlink(r.dir / "pic.JUL"));
      EXPECT_EQ(fs::read_symlink(r.dir / "pic.JUL"), "/dev/full");
    } else {
      EXPECT_EQ(r.file(name + ".JUL"), kEarlier);
    }
    // Nothing half-written beside it.
    const fs::path where = (r.dir / name).parent_path();
    for (const auto& entry : fs::directory_iterator(where)) {
      const std::string file = entry.path().filename().string();
      EXPECT_TRUE(file == "pic.JUL" || file == "filler" || file == "write-nothing.sh" ||
                  file == "disk" || file.rfind("script-", 0) == 0)
          << file;
    }
  }
}

TEST(ExplorerFiles, ASaveReplacesTheEarlierFileWholeAndKeepsALinkToIt) {
  FileRun r;
  r.put("target.JUL", kEarlier);
  fs::create_symlink("target.JUL", r.dir / "pic.JUL");
  fs::permissions(r.dir / "target.JUL", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  r.go("key Enter\nwait 200\nkey s\ntype pic\nkey Enter\nwait 200\n");
  EXPECT_EQ(r.result.exit_status, 0) << r.result.output;
  ASSERT_TRUE(fs::is_symlink(r.dir / "pic.JUL"));
  const std::string saved = r.file("target.JUL");
  EXPECT_NE(saved, kEarlier);
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 4) << saved;
  EXPECT_EQ(fs::status(r.dir / "target.JUL").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A name typed in any case finds its file, as on MS-DOS; a new file is
// named as typed, and a save over a file that a load would find replaces it.
TEST(ExplorerFiles, ANameTypedInAnyCaseFindsItsFile) {
  FileRun r;
  const std::string lace = pc::testsupport::read_file(fs::path(DATA_DIR) / "gallery/lace.JUL");
  r.put("lace.JUL", lace);
  r.go(
      "key Enter\nwait 200\nkey l\ntype LACE\nkey Enter\nwait 200\nkey s\ntype Copy\nkey Enter\nwait 200\n"
      "key s\ntype Lace\nkey Enter\nwait 200\n");
  EXPECT_EQ(r.result.exit_status, 0) << r.result.output;
  EXPECT_EQ(r.result.output.find("Can't open pic file."), std::string::npos) << r.result.output;
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(r.dir)) names.insert(entry.path().filename().string());
  EXPECT_TRUE(names.count("Copy.JUL") && names.count("lace.JUL") && !names.count("Lace.JUL"))
      << joined({names.begin(), names.end()});
  EXPECT_EQ(r.file("Copy.JUL"), lace) << "the set loaded is lace's";
  EXPECT_EQ(r.file("lace.JUL"), lace);
}

// Names that are not regular files: each is refused with the program's own
// message, and at once (a FIFO opened for reading would wait for a writer):
// the dump after the name is the graphics screen again.
TEST(ExplorerFiles, ANameToLoadThatIsNotARegularFileIsRefusedAtOnce) {
  FileRun r;
  ASSERT_EQ(mkfifo((r.dir / "fifo.JUL").c_str(), 0600), 0);
  fs::create_directory(r.dir / "folder.JUL");
  fs::create_symlink("/dev/zero", r.dir / "zero.JUL");
  std::string script = "key Enter\nwait 200\n";
  for (const char* name : {"fifo", "folder", "zero"}) {
    script += std::string("key l\ntype ") + name + "\nkey Enter\ndump " + name + ".png\nwait 200\n";
  }
  r.go(script);
  EXPECT_EQ(r.result.exit_status, 0) << r.result.output;
  std::size_t at = 0;
  for (const char* name : {"fifo", "folder", "zero"}) {
    at = r.result.output.find("Can't open pic file.", at);
    ASSERT_NE(at, std::string::npos) << name;
    ++at;
    EXPECT_EQ(pc::testsupport::read_png(r.dir / (std::string(name) + ".png")).width, 640) << name;
  }
  EXPECT_EQ(r.result.output.find("Press any key"), std::string::npos);
}

TEST(ExplorerFiles, AFifoNamedLikeTheHelpFileIsPassedOverForTheShippedCopy) {
  FileRun r;
  ASSERT_EQ(mkfifo((r.dir / "quorimax.hlp").c_str(), 0600), 0);
  r.go("key Enter\nwait 200\nkey h\ndump help.txt\nkey q\nkey Enter\nwait 200\n");
  EXPECT_EQ(r.result.exit_status, 0) << r.result.output;
  const std::string help = r.screen("help.txt");
  EXPECT_EQ(help.find("Can't find file"), std::string::npos) << help;
  EXPECT_NE(help.find("Press ENTER"), std::string::npos) << help;
}

TEST(ExplorerFiles, TheListingShowsControlCharactersInNamesAsQuestionMarks) {
  FileRun r;
  for (const char* name : {"new\nline.JUL", "car\rriage.JUL", "back\bspace.JUL", "bell\a.JUL"}) r.put(name, kEarlier);
  r.go("key Enter\nwait 200\nkey l\ndump listing.txt\ntype .\nkey Enter\nwait 200\n");
  EXPECT_EQ(r.result.exit_status, 0) << r.result.output;
  const std::vector<std::string> lines = read_text_dump(r.dir / "listing.txt");
  ASSERT_FALSE(lines.empty());
  // Sorted by their bytes, on one line of columns.
  EXPECT_EQ(lines[0], "back?space.JUL  bell?.JUL       car?riage.JUL   new?line.JUL") << joined(lines);
}

// The Step Size button grows the step by half at each left click. Grown far
// beyond any sensible size, and then used for a step of c, the map must
// still be made of finite numbers, and its file must load.
TEST(ExplorerFiles, AStepSizeGrownWithoutEndStaysFiniteAndItsFileLoads) {
  FileRun r;
  // Four polls a second: each click is read on the next pass, and half a
  // second later the pointer takes the next one.
  std::string script = "key Enter\nwait 200\npace 4\n";
  for (int i = 0; i < 1800; ++i) script += "click left 50 185\nwait 500\n";  // "Step Size "
  script += "click left 50 215\nwait 500\n";                                   // "   c.re   "
  script += "pace 100\nkey s\ntype big\nkey Enter\nwait 200\n";
  script += "key l\ntype big\nkey Enter\ndump load.txt\nwait 200\n";
  r.go(script);
  EXPECT_EQ(r.result.exit_status, 0) << r.result.output;
  std::istringstream saved(r.file("big.JUL"));
  std::vector<double> values;
  for (std::string word; saved >> word;) {
    char* end = nullptr;
    values.push_back(std::strtod(word.c_str(), &end));
    EXPECT_EQ(*end, '\0') << word;
    EXPECT_TRUE(std::isfinite(values.back())) << word;
  }
  ASSERT_EQ(values.size(), 7u) << r.file("big.JUL");
  EXPECT_GT(std::fabs(values[1]), 1e300);  // the step did grow
  EXPECT_EQ(r.screen("load.txt").find("Can't"), std::string::npos);
}

}  // namespace

}  // namespace quorimax
