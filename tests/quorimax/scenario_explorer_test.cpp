// The explorer as a user drives it: the whole program on the headless host,
// scripted keys and mouse, and what the screen dumps show.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "headless_run.h"
#include "shell_machine.h"

namespace quorimax {

namespace {

namespace fs = std::filesystem;
using pc::testsupport::IndexedImage;
using shelltest::joined;

using Outcome = pc::testsupport::Scenario;

// The explorer on a script in a fresh directory holding the given files.
Outcome run(const std::string& name, const std::string& script, const pc::testsupport::Files& files = {},
            const std::string& binary = QUORIMAX_HEADLESS) {
  return Outcome("quorimax_" + name, binary, script, files);
}

// A click as a hand makes it: the button held down over several passes of
// the main loop, then let go.
std::string click(const char* button, int x, int y) {
  return "mouse " + std::to_string(x) + " " + std::to_string(y) + "\npress " + button +
         "\nwait 30\nrelease\n";
}

struct Rect {
  int left, top, right, bottom;
};

// The nine panels of the 3 x 3 grid on the 640 x 480 screen.
Rect grid_panel(int i) {
  const int left = 102 + 179 * (i % 3), top = 2 + 159 * (i / 3);
  return {left, top, left + 175, top + 155};
}
const Rect kSinglePanel{102, 2, 634, 473};

// The colour of an outline drawn one pixel outside the rectangle, or -1
// when it is not one colour all round.
int outline_colour(const IndexedImage& img, Rect r) {
  const int colour = img.at(r.left - 1, r.top - 1);
  for (int x = r.left - 1; x <= r.right + 1; ++x)
    if (img.at(x, r.top - 1) != colour || img.at(x, r.bottom + 1) != colour) return -1;
  for (int y = r.top - 1; y <= r.bottom + 1; ++y)
    if (img.at(r.left - 1, y) != colour || img.at(r.right + 1, y) != colour) return -1;
  return colour;
}

int lit(const IndexedImage& img, Rect r) {
  int n = 0;
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) n += img.at(x, y) != 0;
  return n;
}

std::vector<std::uint8_t> region(const IndexedImage& img, Rect r) {
  std::vector<std::uint8_t> pixels;
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) pixels.push_back(img.at(x, y));
  return pixels;
}

// What value button i looks like showing text, drawn by the button code on
// a machine of its own.
std::vector<std::uint8_t> value_button_showing(int i, const std::string& text) {
  shelltest::Machine m;
  BGIdisplay disp;
  disp.open();
  ButtonBox box(disp);
  box.ValButtonArray[i]->Show(text.c_str());
  const Button& b = *box.ValButtonArray[i];
  std::vector<std::uint8_t> pixels;
  for (int y = b.top; y <= b.bottom; ++y)
    for (int x = b.left; x <= b.right; ++x) pixels.push_back(static_cast<std::uint8_t>(pc::getpixel(x, y)));
  return pixels;
}

Rect value_button_rect(int i) { return {9, 120 + 30 * i, 93, 142 + 30 * i}; }

bool value_button_shows(const IndexedImage& img, int i, const std::string& text) {
  return region(img, value_button_rect(i)) == value_button_showing(i, text);
}

constexpr int kDegree = 0, kFlockcount = 1;

TEST(Scenario, TitleScreenThenTheGridOfNineSetsBesideTheButtons) {
  const Outcome r = run("start", "dump title.txt\nkey Enter\nwait 3000\ndump grid.png\n");
  ASSERT_EQ(r.result.exit_status, 0) << r.result.output;
  const std::vector<std::string> title = r.text("title.txt");
  ASSERT_GE(title.size(), 20u);
  EXPECT_EQ(title[3].rfind("         QUORIMAX     (", 0), 0u) << title[3];
  EXPECT_EQ(title[6], "Quadratic, Cubic, and *Quartic* Julia sets computed by the inverse");
  EXPECT_EQ(title[7], "iteration method.  The quartics have never before been seen by human eye!");
  EXPECT_FALSE(title[10].empty());
  EXPECT_FALSE(title[11].empty());
  EXPECT_FALSE(title[14].empty());
  EXPECT_FALSE(title[15].empty());
  EXPECT_FALSE(title[16].empty());
  EXPECT_EQ(title[19], "PRESS ENTER TO BEGIN!");

  const IndexedImage grid = r.png("grid.png");
  ASSERT_EQ(grid.width, 640);
  ASSERT_EQ(grid.height, 480);
  EXPECT_EQ(grid.at(2, 5), 4);     // the red strip
  EXPECT_EQ(grid.at(50, 112), 1);  // its blue rule
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(outline_colour(grid, grid_panel(i)), i == 4 ? 15 : 2) << "panel " << i;
    EXPECT_GT(lit(grid, grid_panel(i)), 200) << "panel " << i;
  }
  EXPECT_TRUE(value_button_shows(grid, kDegree, "4"));
  EXPECT_TRUE(value_button_shows(grid, kFlockcount, "20"));
}

TEST(Scenario, EndAndTheLayoutButtonSwitchToOnePanelAndBack) {
  const Outcome r = run("layout",
                    "key Enter\nwait 500\nkey End\nwait 1000\ndump one.png\n"
                    + click("left", 50, 20) + "wait 1000\ndump nine.png\n"
                    + click("left", 50, 20) + "wait 1000\ndump one_again.png\n");
  ASSERT_EQ(r.result.exit_status, 0) << r.result.output;
  const IndexedImage one = r.png("one.png");
  EXPECT_EQ(outline_colour(one, kSinglePanel), 15);
  EXPECT_GT(lit(one, kSinglePanel), 1000);
  EXPECT_EQ(outline_colour(one, grid_panel(0)), -1);
  EXPECT_TRUE(value_button_shows(one, kFlockcount, "60"));
  const IndexedImage nine = r.png("nine.png");
  for (int i = 0; i < 9; ++i) EXPECT_EQ(outline_colour(nine, grid_panel(i)), i == 4 ? 15 : 2) << i;
  EXPECT_TRUE(value_button_shows(nine, kFlockcount, "19"));
  EXPECT_NE(region(one, {7, 13, 95, 29}), region(nine, {7, 13, 95, 29}));  // the toggle's label
  const IndexedImage again = r.png("one_again.png");
  EXPECT_EQ(outline_colour(again, kSinglePanel), 15);
  EXPECT_TRUE(value_button_shows(again, kFlockcount, "57"));
  EXPECT_EQ(region(again, {7, 13, 95, 29}), region(one, {7, 13, 95, 29}));
}

TEST(Scenario, AClickOnAPanelMakesItTheCentreOfTheNeighbourhood) {
  const Outcome r = run("recentre",
                    "key Enter\nwait 500\nmouse 550 400\nwait 100\ndump before.png\n"
                    + click("left", 550, 400) + "wait 1000\ndump after.png\n");
  ASSERT_EQ(r.result.exit_status, 0) << r.result.output;
  const IndexedImage before = r.png("before.png");
  const IndexedImage after = r.png("after.png");
  EXPECT_EQ(outline_colour(before, grid_panel(8)), 15);
  EXPECT_EQ(outline_colour(before, grid_panel(4)), 2);
  EXPECT_EQ(outline_colour(after, grid_panel(4)), 15);
  EXPECT_EQ(outline_colour(after, grid_panel(8)), 2);
  // The value buttons showed panel 8's c, k and q; the centre has them now.
  const Rect ckq{9, 210, 93, 382};
  EXPECT_EQ(region(before, ckq), region(after, ckq));
  for (int i = 0; i < 9; ++i) EXPECT_GT(lit(after, grid_panel(i)), 100) << i;
}

TEST(Scenario, RightClicksStepValuesDownAndTheDegreeStaysWithinTwoToFour) {
  const Outcome r = run("degree",
                    "key Enter\nwait 500\n"
                    + click("left", 50, 125) + "wait 450\ndump deg4.png\n"
                    + click("right", 50, 125) + "wait 450\ndump deg3.png\n"
                    + click("right", 50, 125) + "wait 450\n" + click("right", 50, 125) + "wait 450\ndump deg2.png\n"
                    + click("right", 50, 155) + "wait 450\ndump flock.png\n");
  ASSERT_EQ(r.result.exit_status, 0) << r.result.output;
  EXPECT_TRUE(value_button_shows(r.png("deg4.png"), kDegree, "4"));
  EXPECT_TRUE(value_button_shows(r.png("deg3.png"), kDegree, "3"));
  EXPECT_TRUE(value_button_shows(r.png("deg2.png"), kDegree, "2"));
  EXPECT_TRUE(value_button_shows(r.png("flock.png"), kFlockcount, "13"));
}

// The step grows by half in either layout; only in the grid are the outer
// panels spread anew around the centre. Panel 0's c, k and q, shown on the
// value buttons whenever it takes the focus, tell which happened.
TEST(Scenario, StepSizeSpreadsTheNeighbourhoodInTheGridOnly) {
  const Rect ckq{9, 210, 93, 382};
  const std::string hover_panel_0 = "mouse 370 80\nwait 50\nmouse 190 80\nwait 50\n";
  struct Case {
    const char* name;
    std::string layout_in, layout_out;
    bool spread;
  };
  const Case cases[] = {{"step_grid", "", "", true}, {"step_one", "key End\nwait 200\n", "key End\nwait 200\n", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = run(c.name, "key Enter\nwait 500\n" + hover_panel_0 + "dump before.png\nmouse 50 300\nwait 50\n" +
                                      c.layout_in + click("left", 50, 190) + "wait 200\n" + c.layout_out +
                                      hover_panel_0 + "dump after.png\n");
    ASSERT_EQ(r.result.exit_status, 0) << r.result.output;
    const IndexedImage before = r.png("before.png"), after = r.png("after.png");
    EXPECT_TRUE(value_button_shows(before, 2, "0.100000"));
    EXPECT_TRUE(value_button_shows(after, 2, "0.150000"));
    EXPECT_EQ(outline_colour(after, grid_panel(0)), 15);
    EXPECT_EQ(region(before, ckq) != region(after, ckq), c.spread);
  }
}

// The bounding box of what is drawn in a panel.
Rect drawn_extent(const IndexedImage& img, Rect r) {
  Rect e{r.right, r.bottom, r.left, r.top};
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x)
      if (img.at(x, y) != 0) {
        e.left = std::min(e.left, x), e.right = std::max(e.right, x);
        e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y);
      }
  return e;
}

TEST(Scenario, InsZoomsInAndTheArrowKeysPan) {
  const std::string start = "key Enter\nwait 200\n";
  const Outcome plain = run("view_plain", start + "wait 2000\ndump view.png\n");
  const Outcome zoomed = run("view_zoom", start + "key Ins Ins Ins Ins Ins Ins\nwait 2000\ndump view.png\n");
  const Outcome panned = run("view_pan", start + "key Right Right Right Right\nwait 2000\ndump view.png\n");
  const Rect a = drawn_extent(plain.png("view.png"), grid_panel(4));
  const Rect z = drawn_extent(zoomed.png("view.png"), grid_panel(4));
  const Rect p = drawn_extent(panned.png("view.png"), grid_panel(4));
  // Zoomed by 0.9^6 the set is some 1.9 times as large and overflows the panel.
  EXPECT_GT(z.right - z.left, a.right - a.left);
  EXPECT_GT(z.bottom - z.top, a.bottom - a.top);
  // The view moved right by one world unit, so the picture moved left.
  EXPECT_LT(p.left, a.left);
  EXPECT_LT(p.right, a.right);
}

TEST(Scenario, HelpIsPagedFromTheShippedFile) {
  const Outcome r = run("help",
                    "key Enter\nwait 200\nkey h\ndump page1.txt\nkey Space\ndump page2.txt\n"
                    "key q\nwait 500\ndump back.png\n");
  ASSERT_EQ(r.result.exit_status, 0) << r.result.output;
  const std::vector<std::string> page1 = r.text("page1.txt");
  const std::vector<std::string> shipped = pc::testsupport::read_text_dump(DATA_DIR "/quorimax.hlp");
  ASSERT_GE(shipped.size(), 23u);
  ASSERT_GE(page1.size(), 25u);
  // 23 lines of the file a page, then the pager's rule and prompt.
  EXPECT_EQ(std::vector<std::string>(page1.begin(), page1.begin() + 23),
            std::vector<std::string>(shipped.begin(), shipped.begin() + 23));
  EXPECT_EQ(page1[24], " Press ENTER for more.  Press Q to quit reading.");
  EXPECT_NE(joined(r.text("page2.txt")), joined(page1));
  const IndexedImage back = r.png("back.png");
  for (int i = 0; i < 9; ++i) EXPECT_EQ(outline_colour(back, grid_panel(i)), i == 4 ? 15 : 2) << i;
  EXPECT_EQ(back.at(2, 5), 4);
  // The help button shows the same text.
  const Outcome button = run("help_button", "key Enter\nwait 500\n" + click("left", 27, 96) + "wait 50\ndump page1.txt\nkey q\n");
  EXPECT_EQ(joined(button.text("page1.txt")), joined(page1));
}

TEST(Scenario, MissingHelpFileIsReportedAndTheExplorerGoesOn) {
  // A copy of the program where no help file lies beside it.
  const pc::testsupport::LoneBinary lonely("quorimax_lonely_bin", QUORIMAX_HEADLESS);
  const Outcome r = run("nohelp", "key Enter\nwait 200\nkey h\ndump missing.txt\nkey Enter\nwait 300\ndump back.png\n",
                    {}, lonely.path());
  ASSERT_EQ(r.result.exit_status, 0) << r.result.output;
  EXPECT_EQ(r.text("missing.txt")[0], "Can't find file quorimax.hlp.  Press ENTER to continue.");
  EXPECT_EQ(outline_colour(r.png("back.png"), grid_panel(4)), 15);
}

// The focus panel's set for a loaded file of degree 2 with c = 0: the unit
// circle, which the restart scales to touch the panel's top and bottom.
TEST(Scenario, SaveThenLoadAndTheListingShowsTheFiles) {
  const Outcome r = run("files",
                    "key Enter\nwait 200\nkey s\ndump save.txt\ntype pic\nkey Enter\nwait 200\n"
                    "key l\ndump load.txt\ntype circle\nkey Enter\nwait 3000\ndump loaded.png\n",
                    {{"circle.JUL", "2\n0 0\n0 0\n0 0\n"}});
  ASSERT_EQ(r.result.exit_status, 0) << r.result.output;
  const std::string save = joined(r.text("save.txt"));
  EXPECT_NE(save.find("circle.JUL"), std::string::npos);
  EXPECT_NE(save.find("SAVE THE PICTURE"), std::string::npos);
  EXPECT_NE(save.find("Type . to escape, or"), std::string::npos);
  EXPECT_NE(save.find("Press ENTER when you are done."), std::string::npos);
  const std::string load = joined(r.text("load.txt"));
  EXPECT_NE(load.find("LOAD A PICTURE"), std::string::npos);
  EXPECT_NE(load.find("circle.JUL      pic.JUL"), std::string::npos);

  std::ifstream saved(r.dir / "pic.JUL");
  int degree = 0;
  double values[6];
  saved >> degree;
  for (double& v : values) saved >> v;
  EXPECT_TRUE(saved.good());
  EXPECT_EQ(degree, 4);

  const IndexedImage img = r.png("loaded.png");
  const Rect p = grid_panel(4);
  const double midx = (p.left + p.right) / 2, midy = (p.top + p.bottom) / 2;
  const double radius = midy - p.top;
  int on_circle = 0, off_circle = 0;
  for (int y = p.top; y <= p.bottom; ++y)
    for (int x = p.left; x <= p.right; ++x) {
      if (img.at(x, y) == 0) continue;
      const double d = std::hypot(x - midx, y - midy);
      (std::abs(d - radius) <= 2.5 ? on_circle : off_circle) += 1;
    }
  EXPECT_GT(on_circle, 300);
  EXPECT_EQ(off_circle, 0);
}

TEST(Scenario, FileDialoguesRefuseAndReportWithoutLeavingTheExplorer) {
  const Outcome r = run("refusals",
                    "key Enter\nwait 200\n"
                    "key s\ntype .\nkey Enter\nwait 200\n"
                    "key s\ntype averyverylongname\nkey Enter\ndump toolong.txt\ntype .\nkey Enter\nwait 200\n"
                    "key l\ntype absent\nkey Enter\ndump absent.png\nwait 200\n"
                    "key l\ntype five\nkey Enter\ndump five.png\nwait 500\ndump back.png\n",
                    {{"five.JUL", "5\n0 0\n0 0\n0 0\n"}});
  ASSERT_EQ(r.result.exit_status, 0) << r.result.output;
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(r.dir)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 4 && name.substr(name.size() - 4) == ".JUL") files.push_back(name);
  }
  EXPECT_EQ(files, std::vector<std::string>{"five.JUL"});  // the escaped save wrote nothing
  const std::vector<std::string> toolong = r.text("toolong.txt");
  EXPECT_NE(joined(toolong).find("That name is too long: use at most 15 characters."), std::string::npos);
  EXPECT_NE(joined(toolong).rfind("SAVE THE PICTURE"), joined(toolong).find("SAVE THE PICTURE"));  // asked again
  // A failed load says so and goes straight back to the graphics screen:
  // no pause, so the dump after the name is already a picture.
  for (const char* message : {"Can't open pic file.", "Not loaded: the file's degree must be 2, 3 or 4."}) {
    const std::size_t at = r.result.output.find(message);
    ASSERT_NE(at, std::string::npos) << message;
    EXPECT_EQ(r.result.output.find("Press any key", at), std::string::npos) << message;
  }
  for (const char* dump : {"absent.png", "five.png"}) EXPECT_EQ(r.png(dump).width, 640) << dump;
  const IndexedImage back = r.png("back.png");
  EXPECT_EQ(outline_colour(back, grid_panel(4)), 15);
  EXPECT_GT(lit(back, grid_panel(4)), 100);  // the focus panel went on drawing
}

TEST(Scenario, WithoutAMouseTheNoticeWaitsAndAYellowCrosshairStands) {
  const Outcome r = run("nomouse", "nomouse\nkey Enter\ndump notice.png\nkey x\ndump cross.png\n");
  ASSERT_EQ(r.result.exit_status, 0) << r.result.output;
  EXPECT_NE(r.result.output.find("No mouse detected.  Use arrow keys instead."), std::string::npos);
  EXPECT_NE(r.result.output.find("Press any key to continue."), std::string::npos);
  const IndexedImage notice = r.png("notice.png");
  EXPECT_GT(lit(notice, {0, 0, 639, 479}), 100);  // the notice, on the graphics screen
  EXPECT_EQ(lit(notice, grid_panel(4)), 0);       // nothing else drawn yet
  // Started: a crosshair 21 pixels across at the screen centre, in yellow.
  const IndexedImage cross = r.png("cross.png");
  int yellow_near = 0;
  for (int y = 229; y <= 249; ++y)
    for (int x = 309; x <= 329; ++x) yellow_near += cross.at(x, y) == 14;
  EXPECT_GT(yellow_near, 80);
  EXPECT_EQ(cross.at(319 - 10, 239), 14);
  EXPECT_EQ(cross.at(319 + 10, 239), 14);
  EXPECT_EQ(cross.at(319, 239 - 10), 14);
  EXPECT_EQ(cross.at(319, 239 + 10), 14);
  EXPECT_NE(cross.at(319 - 12, 239), 14);
}

TEST(Scenario, QuitKeysAndTheQuitButtonEndTheProgram) {
  // A dump after the quit is written only if the program is still running.
  const std::string quits[] = {"key Esc\n", "key q\n", "key Q\n", click("left", 70, 96), ""};
  for (const std::string& quit : quits) {
    const Outcome r = run("quit", "key Enter\nwait 500\n" + quit + "wait 200\ndump alive.png\n");
    EXPECT_EQ(r.result.exit_status, 0) << quit << r.result.output;
    EXPECT_EQ(fs::exists(r.dir / "alive.png"), quit.empty()) << quit;
  }
  // An extended key is taken whole where any key will do: PgDn's scan code
  // is the code of Q, and must not arrive later as a quit.
  const Outcome pgdn = run("pgdn", "key PgDn\nwait 500\nkey h\nkey PgDn\nkey PgDn\nkey Esc\nwait 200\ndump alive.png\n");
  EXPECT_TRUE(fs::exists(pgdn.dir / "alive.png")) << pgdn.result.output;
  // Shifted letters other than Q are no commands.
  const Outcome r = run("no_quit", "key Enter\nwait 500\nkey H L S Z\nwait 200\ndump alive.png\n");
  const IndexedImage alive = r.png("alive.png");
  EXPECT_EQ(outline_colour(alive, grid_panel(4)), 15);
}

}  // namespace

}  // namespace quorimax
