// The scenario harness itself: files go in before the run, and every
// directory it makes goes when its owner does.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "headless_run.h"

namespace {

namespace fs = std::filesystem;
using pc::testsupport::LoneBinary;
using pc::testsupport::Scenario;
using pc::testsupport::TempDir;

TEST(TempDir, GoesWithEverythingInIt) {
  fs::path where;
  {
    const TempDir dir("harness");
    where = dir.path();
    EXPECT_TRUE(fs::is_directory(where));
    EXPECT_EQ(where.parent_path(), fs::temp_directory_path());
    fs::create_directories(dir / "a/b");
    std::ofstream(dir / "a/b/file.txt") << "x";
  }
  EXPECT_FALSE(fs::exists(where));
}

TEST(TempDir, APassingTestKeepsNothingEvenWhenAsked) {
  setenv("PC_KEEP_TEST_DIRS", "1", 1);
  fs::path where;
  {
    const TempDir dir("harness-keep");
    where = dir.path();
  }
  unsetenv("PC_KEEP_TEST_DIRS");
  EXPECT_FALSE(fs::exists(where));
}

TEST(TempDir, AMovedDirectoryGoesOnceWithItsLastOwner) {
  fs::path where;
  {
    TempDir first("harness-move");
    where = first.path();
    const TempDir second(std::move(first));
    EXPECT_EQ(second.path(), where);
    EXPECT_TRUE(first.path().empty());
    EXPECT_TRUE(fs::exists(where));
  }
  EXPECT_FALSE(fs::exists(where));
}

TEST(Scenario, RunsAmongItsFilesAndGoesAfterwards) {
  fs::path where;
  {
    const Scenario run("harness-run", PCDEMO_HEADLESS, "dump title.txt\nkey q\n",
                       {{"given.txt", "given\n"}, {"empty.txt", ""}});
    where = run.dir;
    EXPECT_EQ(run.result.exit_status, 0) << run.result.output;
    EXPECT_EQ(run.file("given.txt"), "given\n");
    EXPECT_TRUE(run.has("empty.txt"));
    EXPECT_EQ(run.text("title.txt").at(0), "Machine demo");
    EXPECT_FALSE(run.has("missing.txt"));
    EXPECT_EQ(run.file("missing.txt"), "");
  }
  EXPECT_FALSE(fs::exists(where));
}

TEST(LoneBinary, IsACopyOfItsOwnThatGoesAfterwards) {
  fs::path where;
  {
    const LoneBinary copy("harness-lone", PCDEMO_HEADLESS);
    where = fs::path(copy.path()).parent_path();
    EXPECT_EQ(fs::path(copy.path()).filename(), fs::path(PCDEMO_HEADLESS).filename());
    EXPECT_EQ(fs::file_size(copy.path()), fs::file_size(PCDEMO_HEADLESS));
    const Scenario run("harness-lone-run", copy.path(), "key q\n");
    EXPECT_EQ(run.result.exit_status, 0) << run.result.output;
  }
  EXPECT_FALSE(fs::exists(where));
}

}  // namespace
