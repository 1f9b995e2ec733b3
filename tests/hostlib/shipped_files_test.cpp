/*
 * Builds a small installed tree in a temporary folder and checks how example files and icons are
 * found from the program's folder, and how a user's work folder is named, filled and shown. The
 * paths shipped_examples returns are what prepare_work_folder copies, so the work folder test runs
 * the two in that order.
 */
#include "shipped_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "temp_dir.h"

namespace pc::hostlib {
namespace {

namespace fs = std::filesystem;

// Replaces a file that is already there; the unnamed stream closes at the end of its statement, so
// the text can be read back at once.
void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

std::string contents(const fs::path& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// An installed tree: the programs in bin/, the data folder and the icon
// theme where the install puts them.
struct InstalledTree {
  testsupport::TempDir dir{"shipped"};
  // Declared after dir, which it is built from. The closing slash matters: tests append a file
  // name to bin directly.
  std::string bin = (dir / "usr/bin/").string();
  InstalledTree() {
    fs::create_directories(bin);
    write(dir / "usr/share/dospc/zolt.prm", "installed prm");
    write(dir / "usr/share/dospc/gallery/spiral.JUL", "2\n");
    write(dir / "usr/share/dospc/gallery/dust.JUL", "3\n");
    write(dir / "usr/share/icons/hicolor/128x128/apps/org.dospc.zolt.png", "png");
  }
};

TEST(ShippedFiles, ExamplesComeFromBesideTheProgramFirstThenTheDataFolder) {
  InstalledTree tree;
  std::vector<std::string> found = shipped_examples(tree.bin, "zolt.prm gallery/* missing.txt");
  std::sort(found.begin() + 1, found.end());
  // missing.txt adds no entry and is no error.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0], (tree.dir / "usr/share/dospc/zolt.prm").string());
  EXPECT_EQ(fs::path(found[1]).filename(), "dust.JUL");
  EXPECT_EQ(fs::path(found[2]).filename(), "spiral.JUL");

  // With a copy in both places, only the one beside the program is returned.
  write(tree.bin + "zolt.prm", "built prm");
  EXPECT_EQ(shipped_examples(tree.bin, "zolt.prm"), std::vector<std::string>{tree.bin + "zolt.prm"});
  EXPECT_TRUE(shipped_examples(tree.bin, "").empty());
}

TEST(ShippedFiles, TheIconIsTheInstalledOneOfItsSize) {
  InstalledTree tree;
  EXPECT_EQ(find_icon(tree.bin, "zolt", 128),
            (tree.dir / "usr/share/icons/hicolor/128x128/apps/org.dospc.zolt.png").string());
  // Another size is not substituted: with just a 128 icon installed, asking for 48 gives an empty
  // path.
  EXPECT_EQ(find_icon(tree.bin, "zolt", 48), "");
  EXPECT_EQ(find_icon(tree.bin, "velko3", 128), "");
}

TEST(WorkFolder, IsMadeAndSeededOnceThenLeftAsTheUserHasIt) {
  InstalledTree tree;
  const std::string folder = work_folder((tree.dir / "home/Documents").string(), "zolt");
  EXPECT_EQ(folder, (tree.dir / "home/Documents/dospc/zolt").string());
  const std::vector<std::string> examples = shipped_examples(tree.bin, "zolt.prm gallery/*");
  std::string error;
  ASSERT_TRUE(prepare_work_folder(folder, examples, error)) << error;
  EXPECT_EQ(contents(fs::path(folder) / "zolt.prm"), "installed prm");
  // Examples land directly in the work folder, without their gallery/ part.
  EXPECT_TRUE(fs::exists(fs::path(folder) / "spiral.JUL"));

  // The user changes one and deletes another: the next start keeps that.
  write(fs::path(folder) / "zolt.prm", "the user's own");
  fs::remove(fs::path(folder) / "dust.JUL");
  // Copying whatever is absent would bring dust.JUL back, so a second call must leave an existing
  // folder alone.
  ASSERT_TRUE(prepare_work_folder(folder, examples, error)) << error;
  EXPECT_EQ(contents(fs::path(folder) / "zolt.prm"), "the user's own");
  EXPECT_FALSE(fs::exists(fs::path(folder) / "dust.JUL"));
}

TEST(WorkFolder, OneThatCannotBeMadeIsAReason) {
  InstalledTree tree;
  // A plain file at home/Documents keeps any folder from being created beneath it; the example
  // list is empty, so the folder itself is the cause.
  write(tree.dir / "home/Documents", "a file where the folder would go");
  std::string error;
  EXPECT_FALSE(prepare_work_folder(work_folder((tree.dir / "home/Documents").string(), "zolt"), {}, error));
  EXPECT_NE(error.find("Documents/dospc/zolt"), std::string::npos) << error;
}

TEST(WorkFolder, PathsUnderHomeAreWrittenWithATilde) {
  EXPECT_EQ(home_relative("/home/ann/Documents/dospc/zolt", "/home/ann"), "~/Documents/dospc/zolt");
  // Home must match up to a slash: /home/ann begins /home/anna/x as text but is not its parent.
  EXPECT_EQ(home_relative("/home/anna/x", "/home/ann"), "/home/anna/x");
  // A home of / shortens nothing, though each absolute path lies under it.
  EXPECT_EQ(home_relative("/srv/x", "/"), "/srv/x");
}

}  // namespace
}  // namespace pc::hostlib
