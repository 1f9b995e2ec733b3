// The text-screen dialogues: the help pager, the file listing and name
// prompt, and loading and saving the focus panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "files.h"
#include "headless_run.h"
#include "shell_machine.h"

namespace quorimax {

namespace {

namespace fs = std::filesystem;
using shelltest::Explorer;
using shelltest::joined;
using shelltest::Machine;

// The 25 lines of the text screen, trailing blanks trimmed.
std::vector<std::string> text_screen() {
  const pc::ScreenView view = pc::screen();
  std::vector<std::string> lines;
  for (int row = 0; row < view.height; ++row) {
    std::string line;
    for (int col = 0; col < view.width; ++col)
      line += static_cast<char>(view.cells[row * view.width + col] & 0xFF);
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

void push_text(const std::string& text) {
  for (char c : text) pc::push_key(static_cast<unsigned char>(c), 0);
}

// Each test works in a directory of its own.
class InDirectory : public ::testing::Test {
 protected:
  InDirectory()
      : old_(fs::current_path()),
        dir_("quorimax_shell_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::current_path(dir_.path());
  }
  ~InDirectory() override { fs::current_path(old_); }
  static void write(const std::string& name, const std::string& text) { std::ofstream(name) << text; }
  static std::string read(const std::string& name) { return pc::testsupport::read_file(name); }

 private:
  fs::path old_;
  pc::testsupport::TempDir dir_;
};

using Help = InDirectory;

TEST_F(Help, PagesTwentyThreeLinesThenEndsOnAnEmptyScreen) {
  Machine m;
  std::string text;
  for (int i = 1; i <= 23; ++i) text += "line " + std::to_string(i) + "\n";
  write("help.txt", text);
  pc::push_key(13, 0x1C);  // past the page footer
  pc::push_key(13, 0x1C);  // past the end footer
  inform("help.txt");
  EXPECT_FALSE(pc::kbhit());
  const std::vector<std::string> screen = text_screen();
  EXPECT_EQ(screen[0], "");
  EXPECT_EQ(screen[1], std::string(40, '-'));
  EXPECT_EQ(screen[2], "       Press ENTER to continue.");
  EXPECT_EQ(joined(screen).find("line"), std::string::npos);
}

TEST_F(Help, QuitKeysAtThePageFooterEndTheViewerAtOnce) {
  for (int key : std::initializer_list<int>{'q', 'Q', 27}) {
    Machine m;
    std::string text;
    for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\n";
    write("help.txt", text);
    pc::push_key(key, 0);
    inform("help.txt");
    // The whole page is on the screen: 23 lines, the separator, the prompt.
    const std::vector<std::string> screen = text_screen();
    EXPECT_EQ(screen[0], "line 1") << key;
    EXPECT_EQ(screen[22], "line 23") << key;
    EXPECT_EQ(screen[23], std::string(41, '-')) << key;
    EXPECT_EQ(screen[24], " Press ENTER for more.  Press Q to quit reading.") << key;
  }
}

TEST_F(Help, LongLinesWrapAtEightyColumnsAndABlankAfterTheBreakIsDropped) {
  Machine m;
  const std::string long_line(200, 'x');
  std::string spaced = std::string(80, 'a') + " " + std::string(100, 'b');
  write("help.txt", long_line + "\n" + spaced + "\n");
  pc::push_key(13, 0x1C);
  inform("help.txt");
  std::vector<std::string> screen = text_screen();
  // Screen rows: 80 x, 80 x, 40 x, then 80 a, 79 b (the blank went), 21 b.
  std::vector<std::string> lines;
  for (const std::string& line : screen)
    if (!line.empty() && (line[0] == 'x' || line[0] == 'a' || line[0] == 'b')) lines.push_back(line);
  ASSERT_EQ(lines.size(), 6u) << joined(screen);
  EXPECT_EQ(lines[0], std::string(80, 'x'));
  EXPECT_EQ(lines[1], std::string(80, 'x'));
  EXPECT_EQ(lines[2], std::string(40, 'x'));
  EXPECT_EQ(lines[3], std::string(80, 'a'));
  EXPECT_EQ(lines[4], std::string(79, 'b'));
  EXPECT_EQ(lines[5], std::string(21, 'b'));
}

TEST_F(Help, EmptyFileShowsOnlyTheEndFooter) {
  Machine m;
  write("help.txt", "");
  pc::push_key(13, 0x1C);
  inform("help.txt");
  const std::vector<std::string> screen = text_screen();
  EXPECT_EQ(screen[0], "");
  EXPECT_EQ(screen[1], std::string(40, '-'));
  EXPECT_EQ(screen[2], "       Press ENTER to continue.");
}

TEST_F(Help, MissingFileIsNamedAndOneKeyReturns) {
  fs::create_directory("folder.hlp");  // opens, but cannot be read
  for (const char* name : {"nothere.hlp", "folder.hlp"}) {
    Machine m;
    pc::push_key(13, 0x1C);
    pc::push_key('z', 0);
    inform(name);
    EXPECT_EQ(text_screen()[0], "Can't find file " + std::string(name) + ".  Press ENTER to continue.");
    ASSERT_TRUE(pc::kbhit()) << name;
    EXPECT_EQ(pc::getch(), 'z') << name;  // only one key was taken
  }
}

using Listing = InDirectory;

TEST_F(Listing, ShowsOnlyParameterFilesSortedSeveralToALine) {
  Machine m;
  for (const char* name : {"B.JUL", "A.JUL", "notes.txt", "C.jul", "JUL", "ZZ.JUL"}) write(name, "2\n");
  fs::create_directory("DIR.JUL");
  EXPECT_EQ(matching_names(".JUL"), (std::vector<std::string>{"A.JUL", "B.JUL", "ZZ.JUL"}));
  pc::clrscr();
  list_files(".JUL");
  EXPECT_EQ(text_screen()[0], "A.JUL           B.JUL           ZZ.JUL");
}

TEST_F(Listing, PagesAScreenfulAtATime) {
  Machine m;
  for (int i = 0; i < 130; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.JUL", i);
    write(name, "2\n");
  }
  pc::push_key(' ', 0x39);
  pc::clrscr();
  list_files(".JUL");
  EXPECT_FALSE(pc::kbhit());  // the prompt between the screens took the key
  const std::vector<std::string> screen = text_screen();
  // Fourteen lines of five names to a screen: the second starts with the 71st.
  EXPECT_EQ(screen[0].substr(0, 8), "F070.JUL");
  EXPECT_EQ(joined(screen).find("F069.JUL"), std::string::npos);
}

TEST_F(Listing, EmptyDirectorySaysSo) {
  Machine m;
  pc::clrscr();
  list_files(".JUL");
  EXPECT_NE(joined(text_screen()).find("No *.JUL files here."), std::string::npos);
}

// Load and Save as the interlude runs them: on the text screen.
class ParameterFiles : public InDirectory {
 protected:
  ParameterFiles() { e.disp.textmode(); }
  Julia& focus() { return e.grid.arr[e.grid.focusindex]; }
  Explorer e;
};

TEST_F(ParameterFiles, TheLastScreenOfNamesStaysInViewAboveThePrompt) {
  for (int i = 0; i < 100; ++i) {  // twenty lines of five names
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.JUL", i);
    write(name, "2\n");
  }
  push_text(" ");  // past the first screen
  push_text("pic\n");
  e.grid.Save();
  const std::vector<std::string> screen = text_screen();
  // The second screen, from the 71st name, is whole, with the prompt below.
  EXPECT_EQ(screen[0].substr(0, 8), "F070.JUL");
  EXPECT_NE(joined(screen).find("F099.JUL"), std::string::npos);
  EXPECT_NE(joined(screen).find("SAVE THE PICTURE"), std::string::npos);
  EXPECT_NE(joined(screen).find("Press ENTER when you are done."), std::string::npos);
}

TEST_F(ParameterFiles, SaveThenLoadGivesTheMapRoundedToSixDigits) {
  focus().degree = 3;
  focus().c = Complex(0.123456789, -0.5);
  focus().k = Complex(1.0 / 3.0, 2e-7);
  focus().q = Complex(-1.5, 1234567.0);
  push_text("pic\n");
  e.grid.Save();
  EXPECT_STREQ(e.grid.filename, "pic.JUL");
  EXPECT_EQ(read("pic.JUL"), "3\n0.123457 -0.5\n0.333333 2e-07\n-1.5 1.23457e+06\n");

  focus().degree = 4;
  focus().c = Complex(0, 0);
  const Complex other_c = e.grid.arr[0].c;
  push_text("pic\n");
  e.grid.Load();
  EXPECT_EQ(focus().degree, 3);
  EXPECT_DOUBLE_EQ(focus().c.re, 0.123457);
  EXPECT_DOUBLE_EQ(focus().k.im, 2e-07);
  EXPECT_DOUBLE_EQ(focus().q.im, 1234570.0);
  EXPECT_EQ(e.grid.arr[0].c, other_c);  // the other panels are not touched
  EXPECT_EQ(e.grid.arr[0].degree, 4);
  EXPECT_NE(focus().flock, nullptr);
  EXPECT_EQ(focus().hashlength, 1777u);
}

TEST_F(ParameterFiles, ANameTypedWithItsExtensionGetsAnother) {
  push_text("ABC.JUL\n");
  e.grid.Save();
  EXPECT_TRUE(fs::exists("ABC.JUL.JUL"));
}

TEST_F(ParameterFiles, AWordStartingWithADotEscapes) {
  for (const char* word : {".", ".pic", "..x"}) {
    push_text(std::string(word) + "\n");
    e.grid.Save();
    EXPECT_STREQ(e.grid.filename, word);
    push_text(std::string(word) + "\n");
    const Complex c = focus().c;
    e.grid.Load();
    EXPECT_EQ(focus().c, c);
  }
  EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

TEST_F(ParameterFiles, ATooLongNameIsRefusedAndAskedForAgain) {
  push_text("abcdefghijklmnop\n");  // 16 characters: with .JUL past 19
  push_text("abcdefghijklmno\n");   // 15: fits
  EXPECT_EQ(e.grid.Pickaname("SAVE THE PICTURE"), 1);
  EXPECT_STREQ(e.grid.filename, "abcdefghijklmno.JUL");
  const std::string all = joined(text_screen());
  EXPECT_NE(all.find("That name is too long: use at most 15 characters."), std::string::npos);
  EXPECT_NE(all.find("abcdefghijklmnop"), std::string::npos);  // echoed as typed
}

TEST_F(ParameterFiles, AMissingFileIsReportedWithoutWaitingForAKey) {
  fs::create_directory("folder.JUL");  // opens, but cannot be read
  for (const char* word : {"absent", "folder"}) {
    SCOPED_TRACE(word);
    pc::clrscr();
    const Complex c = focus().c;
    focus().flock[0] = Complex(123, 456);  // a restart would seed the flock anew
    push_text(std::string(word) + "\n");
    pc::push_key(13, 0x1C);
    e.grid.Load();
    ASSERT_TRUE(pc::kbhit());  // the key is still there for the main loop
    pc::getch();
    EXPECT_NE(joined(text_screen()).find("Can't open pic file."), std::string::npos);
    EXPECT_EQ(joined(text_screen()).find("Press any key"), std::string::npos);
    EXPECT_EQ(focus().c, c);
    ASSERT_NE(focus().flock, nullptr);
    EXPECT_EQ(focus().flock[0], Complex(123, 456));
  }
}

TEST_F(ParameterFiles, AFileOfAnotherDegreeIsRefusedAndThePanelKeepsRunning) {
  write("bad.JUL", "7\n0.5 0.5\n0.5 0.5\n0.5 0.5\n");
  focus().flock[0] = Complex(123, 456);  // a restart would seed the flock anew
  const Complex c = focus().c;
  const int degree = focus().degree;
  push_text("bad\n");
  pc::push_key(13, 0x1C);
  e.grid.Load();
  ASSERT_TRUE(pc::kbhit());  // no pause took it
  pc::getch();
  EXPECT_NE(joined(text_screen()).find("Not loaded: the file's degree must be 2, 3 or 4."),
            std::string::npos);
  EXPECT_EQ(joined(text_screen()).find("Press any key"), std::string::npos);
  EXPECT_EQ(focus().degree, degree);
  EXPECT_EQ(focus().c, c);
  ASSERT_NE(focus().flock, nullptr);
  EXPECT_EQ(focus().flock[0], Complex(123, 456));
}

TEST_F(ParameterFiles, ASaveThatCannotBeMadeSaysSoAndWaits) {
  struct Case {
    const char* word;
    const char* message;
  };
  fs::create_symlink("/dev/full", "full.JUL");
  const Case cases[] = {{"nodir/pic", "Can't write pic file."}, {"full", "Can't write pic file."}};
  for (const Case& c : cases) {
    pc::clrscr();
    push_text(std::string(c.word) + "\n");
    pc::push_key(13, 0x1C);
    e.grid.Save();
    EXPECT_FALSE(pc::kbhit()) << c.word;
    EXPECT_NE(joined(text_screen()).find(c.message), std::string::npos) << c.word;
  }
  // The link is the earlier file of that name: it stays, and nothing else
  // is left beside it.
  ASSERT_TRUE(fs::is_symlink("full.JUL"));
  EXPECT_EQ(fs::read_symlink("full.JUL"), "/dev/full");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

}  // namespace

}  // namespace quorimax
