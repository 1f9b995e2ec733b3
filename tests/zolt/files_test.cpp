// Parameter files written and read through the w and r keys, and the help
// pager, as a user meets them.
#include <string>
#include <vector>

#include "zolt_machine.h"

namespace zolt {
namespace {

// The program starts with ten values in the order the file keeps them. A raises alpha by 0.5, so
// 1.123456789 becomes 1.623456789 and is written as 1.623457; D takes ds from 0.001 to 0.002. The
// name typed first is blank and does not end the prompt, and the blanks before mine.prm do not
// become part of the file's name.
TEST(ParamFiles, WrittenFileHoldsTheValuesAndReadsBack) {
  const ZoltRun written = runzolt("write",
                                  "key Enter\npolls 200\nkey A D\n"
                                  "key w\ndump prompt.txt\ntype  \n"
                                  "key Enter\ntype   mine.prm\nkey Enter\n"
                                  "polls 200\ndump back.png\n",
                                  "1.123456789 -0.5 7 -3 3.25 -2e0 2 1e-3 123 3");
  EXPECT_EQ(written.file("mine.prm"),
            "1.623457 -0.500000 7 -3.000000 3.250000 -2.000000 2.000000 0.002000 123 3");
  const auto prompt = written.text("prompt.txt");
  const std::vector<std::string> expected = {
      "Give the name of the parameter file you wish write or read.",
      "Specify the name as up to eight characters, followed by a period,",
      "followed by the three letters prm.  Like: myzolt.prm",
      "Press Enter when you are done.",
  };
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(prompt[i], expected[i]);
  // A picture 640 wide shows that the program went back to graphics after writing.
  EXPECT_EQ(written.png("back.png").width, 640);

  // A second run, without starting values, reads the first run's file, so what it lists can only
  // have come from that file.
  const ZoltRun reading =
      runzolt("read", "key Enter\npolls 200\nkey r\ntype saved.prm\nkey Enter\nkey l\ndump params.txt\n",
              {{"saved.prm", written.file("mine.prm")}});
  const auto lines = reading.text("params.txt");
  EXPECT_EQ(lines[3], "a,A.  alpha is 1.623457");
  EXPECT_EQ(lines[5], "f,F,g,G,s.  Flavor is 7");
  EXPECT_EQ(lines[6], "i,I,m.  xwindow is -3.000000 to 3.250000, ywindow is -2.000000 to 2.000000");
  EXPECT_EQ(lines[7], "d,D.  ds is 0.002000");
  EXPECT_EQ(lines[9], "t. Steptype is 3");
}

// The file holds two numbers, which go to alpha and beta. Flavor, window and iterations keep their
// starting values, here 0, 20 by 16 either side of zero, and 50.
TEST(ParamFiles, APartialFileChangesOnlyWhatItHolds) {
  const ZoltRun run = runzolt("partial", "key Enter\nkey r\ntype half.prm\nkey Enter\nkey l\ndump params.txt\n",
                              {{"half.prm", "1.5 2.5"}});
  const auto lines = run.text("params.txt");
  EXPECT_EQ(lines[3], "a,A.  alpha is 1.500000");
  EXPECT_EQ(lines[4], "b,B.  beta is 2.500000");
  EXPECT_EQ(lines[5], "f,F,g,G,s.  Flavor is 0");
  EXPECT_EQ(lines[6], "i,I,m.  xwindow is -20.000000 to 20.000000, ywindow is -16.000000 to 16.000000");
  EXPECT_EQ(lines[8], "n,N.  iterations per point is 50");
}

TEST(ParamFiles, FailuresAreReportedOnOneLineAndChangeNothing) {
  struct Case {
    const char* key;
    const char* name;
    const char* message;
  } cases[] = {
      {"r", "nofile.prm", "Can't find file nofile.prm.  Press any key to continue."},
      {"w", "no/such/dir.prm", "File creation error.  Press any key to continue."},
  };
  for (const Case& c : cases) {
    // The key x answers the message's request for a key; without it the l that follows would be
    // taken as the answer and the parameter screen would not open.
    const ZoltRun run = runzolt("fail", std::string("key Enter\nkey ") + c.key + "\ntype " + c.name +
                                            "\nkey Enter\ndump message.txt\nkey x\nkey l\ndump params.txt\n");
    const auto message = run.text("message.txt");
    // The prompt fills rows 0 to 3, so the message is looked for in row 5. An empty row 6 shows
    // that it did not run on to a second line.
    EXPECT_EQ(message[5], c.message) << c.key;
    EXPECT_EQ(message[6], "") << c.key;
    // 2.700000 is alpha's starting value, so neither failure has touched it.
    EXPECT_EQ(run.text("params.txt")[3], "a,A.  alpha is 2.700000") << c.key;
  }
}

// After the refusal the same prompt must take short.prm without w being pressed again.
TEST(ParamFiles, ANameTooLongIsRefusedAndAskedForAgain) {
  const std::string longname(120, 'z');
  const ZoltRun run = runzolt("longname", "key Enter\nkey w\ntype " + longname +
                                              "\nkey Enter\ndump refused.txt\ntype short.prm\nkey Enter\n"
                                              "polls 100\n");
  const auto lines = run.text("refused.txt");
  bool refused = false;
  // rfind with position 0 matches only at the start of a line. All rows are searched, because a
  // name of 120 characters takes more than one row and moves the message down.
  for (const std::string& line : lines) refused |= line.rfind("That name is too long", 0) == 0;
  EXPECT_TRUE(refused);
  EXPECT_EQ(run.file("short.prm").substr(0, 9), "2.700000 ");
  // A file with a name of 79 letters would mean that the long name had been cut short and used.
  EXPECT_FALSE(std::filesystem::exists(run.dir / std::string(79, 'z')));
}

// The pager: lines break at the first space after column 70, one space
// right after a break is dropped, and a page holds 22 lines.
TEST(HelpPager, WrapsLongLinesAfterColumn70) {
  // The first break comes at the space after the 72 A's, and the second space is dropped. The next
  // row holds 60 + 1 + 5 + 1 + 10 = 77 characters: its spaces at columns 61 and 67 come too early
  // to break, the one at 78 does. Of the two spaces left before E, one is dropped.
  const std::string line = std::string(72, 'A') + "  " + std::string(60, 'B') + " " + std::string(5, 'C') +
                           " " + std::string(10, 'D') + "   E\n";
  const ZoltRun run = runzolt("wrap", "key Enter\nkey h\ndump help.txt\nkey x\n", {{"zolt.hlp", line + "next\n"}});
  const auto lines = run.text("help.txt");
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[0], std::string(72, 'A'));
  EXPECT_EQ(lines[1], std::string(60, 'B') + " CCCCC " + std::string(10, 'D'));
  EXPECT_EQ(lines[2], " E");  // of two spaces after the break, one is shown
  EXPECT_EQ(lines[3], "next");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], "----------------------------------------");
  EXPECT_EQ(lines[6], "       Press any key to continue.");
}

// The first page is closed as soon as it has 22 lines, before the end of the file is noticed, so
// it asks for more and the second page has no text. The first x turns the page and the second
// returns to the drawing.
TEST(HelpPager, A22LineFileFillsOnePageThenAnEmptyOne) {
  std::string text;
  for (int i = 1; i <= 22; ++i) text += "line " + std::to_string(i) + "\n";
  const ZoltRun run = runzolt(
      "pages", "key Enter\nkey h\ndump page1.txt\nkey x\ndump page2.txt\nkey x\npolls 100\ndump back.png\n",
      {{"zolt.hlp", text}});
  const auto page1 = run.text("page1.txt");
  // 22 lines, a blank one, the rule and the prompt fill the 25 rows exactly. The size is asserted
  // first because the rows are then read by number.
  ASSERT_EQ(page1.size(), 25u);
  for (int i = 0; i < 22; ++i) EXPECT_EQ(page1[i], "line " + std::to_string(i + 1));
  EXPECT_EQ(page1[22], "");
  EXPECT_EQ(page1[23], "-----------------------------------------");
  EXPECT_EQ(page1[24], "       Press any key for more.");
  const auto page2 = run.text("page2.txt");
  EXPECT_EQ(page2[0], "");
  EXPECT_EQ(page2[1], "----------------------------------------");
  EXPECT_EQ(page2[2], "       Press any key to continue.");
  EXPECT_EQ(run.png("back.png").width, 640);
}

// One key press leads from zolt.inf to zolt.hlp, and a second one is needed to leave the help.
TEST(HelpPager, ShiftHShowsTheLongerTextThenTheKeys) {
  const ZoltRun run = runzolt("morehelp", "key Enter\nkey H\ndump inf.txt\nkey x\ndump hlp.txt\nkey x\n",
                              {{"zolt.inf", "the story\n"}, {"zolt.hlp", "the keys\n"}});
  EXPECT_EQ(run.text("inf.txt")[0], "the story");
  EXPECT_EQ(run.text("hlp.txt")[0], "the keys");
}

// From the parameter screen, help comes and goes without leaving text mode.
TEST(HelpPager, FromTheParameterScreenReturnsToIt) {
  // The x only closes the help: the parameter screen must be back without another l.
  const ZoltRun run = runzolt("paramhelp", "key Enter\nkey l\nkey h\ndump help.txt\nkey x\ndump params.txt\n",
                              {{"zolt.hlp", "the keys\n"}});
  EXPECT_EQ(run.text("help.txt")[0], "the keys");
  EXPECT_EQ(run.text("params.txt")[0], "Use the suggested keys to change parameter values.");
}

// The shipped help texts page through to their ends.
TEST(HelpPager, ShippedTextsAreFoundBesideTheProgram) {
  // No help files are handed to this run, so the program must find its own. H comes after the x
  // presses because a help page still open would take it as the key to go on.
  const ZoltRun run = runzolt("shipped", "key Enter\nkey h\ndump hlp.txt\nkey x x x x\nkey H\ndump inf.txt\n");
  // Compared with the shipped file itself, so a change to its wording does not break the test.
  EXPECT_EQ(run.text("hlp.txt")[0], pc::testsupport::read_text_dump(DATA_DIR "/zolt.hlp")[0]);
  EXPECT_EQ(run.text("inf.txt")[0], pc::testsupport::read_text_dump(DATA_DIR "/zolt.inf")[0]);
}

}  // namespace
}  // namespace zolt
