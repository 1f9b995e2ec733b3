// Names outside ASCII between the programs, which type and show them in code
// page 437, and the disk, which holds them in UTF-8: a typed é saves as the
// UTF-8 é, such a file is listed and loads under the name typed for it, and
// a name code page 437 cannot show is listed with '?'.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dump_reading.h"
#include "headless_run.h"
#include "save_runs.h"

namespace {

namespace fs = std::filesystem;
using pc::testsupport::Scenario;

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

TEST(SavedNames, AreUtf8OnTheDiskForBothPrograms) {
  for (const savetest::Saver& saver : savetest::savers()) {
    SCOPED_TRACE(saver.program);
    const Scenario run("save-names", saver.binary, saver.script("aé") + saver.script("ß½"));
    EXPECT_EQ(run.result.exit_status, 0) << run.result.output;
    EXPECT_EQ(run.result.output.find(saver.failed), std::string::npos) << run.result.output;
    for (const char* typed : {"aé", "ß½"}) {
      EXPECT_TRUE(fs::is_regular_file(run.dir / fs::u8path(saver.file(typed)))) << typed;
    }
    std::vector<std::string> expected = {saver.file("aé"), saver.file("ß½")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(savetest::entries(run.dir), expected);
  }
}

TEST(SavedNames, ListAsTypedAndLoadInTheExplorer) {
  const char* const pic = "3\n-0.5 0.25\n0.1 -0.2\n0 0\n";
  const Scenario run("save-names-list", QUORIMAX_HEADLESS,
                     "key Enter\nwait 200\nkey l\ndump listing.txt\ntype ü\nkey Enter\nwait 200\n",
                     {{"ü.JUL", pic}, {"€.JUL", pic}, {"\xff.JUL", pic}});
  EXPECT_EQ(run.result.exit_status, 0) << run.result.output;
  const std::string listing = joined(run.text("listing.txt"));
  EXPECT_NE(listing.find("ü.JUL"), std::string::npos) << listing;
  // The euro sign and the byte that is not UTF-8 have no form in code page
  // 437.
  const std::size_t first = listing.find("?.JUL");
  ASSERT_NE(first, std::string::npos) << listing;
  EXPECT_NE(listing.find("?.JUL", first + 1), std::string::npos) << listing;
  EXPECT_EQ(run.result.output.find("Can't open pic file."), std::string::npos) << run.result.output;
}

TEST(SavedNames, ReadBackUnderTheNameTypedInZolt) {
  const Scenario run("save-names-zolt", ZOLT_HEADLESS,
                     "key Enter\npolls 200\nkey r\ntype né.prm\nkey Enter\nkey Enter\npolls 200\nkey l\n"
                     "dump values.txt\nkey Enter\npolls 200\n",
                     {{"né.prm", "1.5 2.5 1 -10 10 -8 8 0.2 40 3"}});
  EXPECT_EQ(run.result.exit_status, 0) << run.result.output;
  EXPECT_EQ(run.result.output.find("Can't find file"), std::string::npos) << run.result.output;
  EXPECT_NE(joined(run.text("values.txt")).find("alpha is 1.500000"), std::string::npos);
}

}  // namespace
