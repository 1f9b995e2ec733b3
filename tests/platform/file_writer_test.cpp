// The one file writer in process: a header completed by writing back, in
// a new file and in one written where it is; one writer of a file at a time;
// and a name swapped back and forth between a hard link and another user's
// planted link while saves go on, which must never write through the link.
#include "pc_writer/file_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "dump_reading.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using pc::testsupport::read_file;
using pc::writer::FileWriter;

TEST(FileWriter, WritesBackOverWhatItWroteInANewFileAndInPlace) {
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "a file with a second name, written in place" : "a new file");
    const pc::testsupport::TempDir dir("writer-back");
    const fs::path file = dir / "out";
    if (linked) {
      std::ofstream(file) << "the old contents, longer than the new";
      fs::create_hard_link(file, dir / "other");
    }
    FileWriter writer;
    ASSERT_TRUE(writer.open(file.string())) << writer.reason();
    ASSERT_TRUE(writer.write("aaaa", 4));
    ASSERT_TRUE(writer.write_at(1, "bb", 2));
    ASSERT_TRUE(writer.commit()) << writer.reason();
    EXPECT_EQ(read_file(file), "abba");
    if (linked) {
      EXPECT_EQ(read_file(dir / "other"), "abba");
    }
  }
}

TEST(FileWriter, OneWriterOfAFileAtATime) {
  const pc::testsupport::TempDir dir("writer-once");
  FileWriter first, second;
  ASSERT_TRUE(first.open((dir / "clip").string()));
  EXPECT_FALSE(second.open((dir / "." / "clip").string()));
  EXPECT_EQ(second.error(), EBUSY);
  EXPECT_EQ(second.reason(), pc::writer::kBeingWritten);
  ASSERT_TRUE(first.write("one", 3) && first.commit());
  ASSERT_TRUE(second.open((dir / "clip").string()));
  ASSERT_TRUE(second.write("two", 3) && second.commit());
  EXPECT_EQ(read_file(dir / "clip"), "two");
}

// Root saving in a sticky shared directory, as /tmp is, while another user
// swaps the name between a hard link to a file of theirs (which the save
// writes in place) and a link to root's own file.
TEST(FileWriter, ANameSwappedToAPlantedLinkIsNeverWrittenThrough) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to plant another user's link";
  const pc::testsupport::TempDir dir("writer-swap");
  ASSERT_EQ(chmod(dir.path().c_str(), 01777), 0);
  fs::create_directory(dir / "elsewhere");
  const fs::path victim = dir / "elsewhere" / "roots";
  std::ofstream(victim) << "root's own";
  const fs::path theirs = dir / "theirs";
  std::ofstream(theirs) << "theirs";
  ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
  const fs::path name = dir / "notes.prm";
  std::atomic<bool> done{false};
  std::thread swapper([&] {
    for (int i = 0; !done; ++i) {
      const fs::path next = dir / ("next" + std::to_string(i % 2));
      std::error_code ignored;
      fs::remove(next, ignored);
      if (i % 2 == 0) {
        fs::create_hard_link(theirs, next, ignored);
      } else {
        fs::create_symlink(victim, next, ignored);
        lchown(next.c_str(), 65534, 65534);
      }
      fs::rename(next, name, ignored);
    }
  });
  // At least 2000 tries, and on until one has gone through: on two busy
  // cores the swapper can hold the name a link of root's for a whole burst.
  int saved = 0;
  for (int i = 0; i < 2000 || (saved == 0 && i < 200000); ++i) {
    std::string reason;
    saved += pc::writer::write_file(name.string(), "saved " + std::to_string(i), reason) ? 1 : 0;
  }
  done = true;
  swapper.join();
  EXPECT_EQ(read_file(victim), "root's own");
  EXPECT_GT(saved, 0);
}

}  // namespace
