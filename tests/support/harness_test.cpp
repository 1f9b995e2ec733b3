// The scenario harness itself: files go in before the run, every directory
// it makes goes when its owner does, a child process that hangs is killed,
// and a corpus keeps each run when asked.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "headless_run.h"

namespace {

namespace fs = std::filesystem;
using pc::testsupport::LoneBinary;
using pc::testsupport::run_command;
using pc::testsupport::RunResult;
using pc::testsupport::Scenario;
using pc::testsupport::TempDir;

// The inner scope ends the directory's life, so the check after it sees what the destructor did.
// The nested file shows that a directory with contents goes as well.
TEST(TempDir, GoesWithEverythingInIt) {
  fs::path where;
  {
    const TempDir dir("harness");
    where = dir.path();
    EXPECT_TRUE(fs::is_directory(where));
    EXPECT_EQ(where.parent_path(), fs::temp_directory_path());
    fs::create_directories(dir / "a/b");
    // The temporary stream closes at the end of the statement, so the file is written before the
    // directory is removed.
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
  // Unset only after the scope, so the variable is still there when the destructor runs, and later
  // tests in this process do not inherit it.
  unsetenv("PC_KEEP_TEST_DIRS");
  EXPECT_FALSE(fs::exists(where));
}

// Both objects are destroyed at the end of the scope, second before first. The moved-from one must
// hold an empty path, so that only the last owner has a directory to remove.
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
    // The copy keeps the binary's file name and size, and the scenario below shows that it also
    // runs from its new place.
    EXPECT_EQ(fs::path(copy.path()).filename(), fs::path(PCDEMO_HEADLESS).filename());
    EXPECT_EQ(fs::file_size(copy.path()), fs::file_size(PCDEMO_HEADLESS));
    const Scenario run("harness-lone-run", copy.path(), "key q\n");
    EXPECT_EQ(run.result.exit_status, 0) << run.result.output;
  }
  EXPECT_FALSE(fs::exists(where));
}

TEST(ChildProcess, RunsInItsDirectoryAndGivesItsOutputAndStatus) {
  const TempDir dir("harness-child");
  const RunResult r = run_command({"/bin/sh", "-c", "pwd; echo said >&2; exit 3"}, dir.path());
  EXPECT_EQ(r.exit_status, 3);
  // pwd prints the resolved path, so the expected one is made canonical in case the temporary
  // directory is reached through a symbolic link. Both streams share one pipe, so the lines come
  // in the order they were written.
  EXPECT_EQ(r.output, fs::canonical(dir.path()).string() + "\nsaid\n");
}

TEST(ChildProcess, OneThatOutlivesItsTimeLimitIsKilledAndSaidSo) {
  const TempDir dir("harness-hang");
  const RunResult r =
      run_command({"/bin/sh", "-c", "echo started; exec sleep 600"}, dir.path(), std::chrono::milliseconds(100));
  EXPECT_EQ(r.exit_status, 128 + 9);
  // The blank line comes from the notice, which begins with a newline of its own after the one
  // echo wrote.
  EXPECT_EQ(r.output, "started\n\n[killed: took too long]\n");
}

TEST(ChildProcess, AProgramThatIsNotThereEndsWith127) {
  const TempDir dir("harness-absent");
  // The fork succeeds and only execv fails, in the child, so the status is 127 and not the -1 of a
  // child that never started.
  EXPECT_EQ(run_command({(dir.path() / "absent").string()}, dir.path()).exit_status, 127);
}

TEST(Corpus, KeepsEachRunsProgramScriptAndFilesWhenAsked) {
  const TempDir corpus("harness-corpus");
  // Set before the scenario is made, and asserted because without it nothing would be kept for the
  // checks below.
  ASSERT_EQ(setenv("PC_SCENARIO_CORPUS", corpus.path().c_str(), 1), 0);
  {
    const Scenario run("harness-kept", PCDEMO_HEADLESS, "key q\n", {{"given.txt", "given\n"}});
    EXPECT_EQ(run.result.exit_status, 0) << run.result.output;
  }
  // Unset at once so that scenarios of later tests are not added to a corpus that is about to go.
  unsetenv("PC_SCENARIO_CORPUS");
  const fs::directory_iterator kept(corpus.path());
  // An assertion that stops the test, because reading an entry from an end iterator is undefined.
  ASSERT_NE(kept, fs::directory_iterator());
  const fs::path scenario = kept->path();
  std::ifstream cmd(scenario / "cmd");
  std::string program, script;
  // The first line of cmd names the program without its directory, the second the script's file,
  // which lies under in beside the given files.
  std::getline(cmd, program);
  std::getline(cmd, script);
  EXPECT_EQ(program, fs::path(PCDEMO_HEADLESS).filename().string());
  EXPECT_EQ(pc::testsupport::read_file(scenario / "in" / script), "key q\n");
  EXPECT_EQ(pc::testsupport::read_file(scenario / "in" / "given.txt"), "given\n");
  EXPECT_FALSE(fs::exists(scenario / "in" / "title.txt"));  // taken before the run
  // One run must leave exactly one entry in the corpus.
  EXPECT_EQ(std::distance(fs::directory_iterator(corpus.path()), fs::directory_iterator()), 1);
}

}  // namespace
