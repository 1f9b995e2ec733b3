// The key table: what each key changes, and whether the curve restarts.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "keyboard.h"
#include "machine_fixture.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "pc/system.h"

namespace velko3 {
namespace {

// Scan codes that an extended key sends after its null.
constexpr int SCAN_UP = 0x48, SCAN_LEFT = 0x4B, SCAN_RIGHT = 0x4D, SCAN_DOWN = 0x50,
              SCAN_PGDN = 0x51;

class Keys : public OnMachine {
 protected:
  // The expected values in the tests count from this curve: A 2, B 1, K 1.5, OUTSIDE 1 and DT 0.2.
  // T has to be set after RESTART, which puts it back to 0; in the other order restarted() would
  // be true before any key was pressed.
  void SetUp() override {
    OnMachine::SetUp();
    curve(2.0, 1.0, 1.5, 1.0, 0.2);
    RESTART();
    T = 5.0;  // a curve under way
  }
  // Presses a key and lets the program handle it once.
  void act(int character, int scan_code = 0) {
    press(character, scan_code);
    // NOKEY forces no key, so the program takes the one just pushed.
    READKEYBOARD(NOKEY);
  }
  bool restarted() const { return T == 0.0; }
};

// Colours 1 to 15 as the screen shows them.
std::vector<std::uint32_t> shown_colours() {
  const pc::ScreenView view = pc::screen();
  // The end is exclusive, so this copies entries 1 to 15 and leaves out the background, colour 0.
  return std::vector<std::uint32_t>(view.rgb + 1, view.rgb + 16);
}
// Kept outside the table because the two lambdas of the palette case capture nothing: one stores
// the colours here before the key, the other compares with them after it.
std::vector<std::uint32_t> shown_before;

// One press of one key: before adjusts the state SetUp left, check looks at the result, and
// restarts says whether T must have gone back to 0.
struct KeyCase {
  const char* what;
  int character;
  std::function<void()> before;
  std::function<void()> check;
  bool restarts;
};

// Stands in where a case needs no preparation, since calling an empty std::function would throw.
void nothing() {}

const KeyCase KEY_CASES[] = {
    {"a shrinks A", 'a', nothing, [] { EXPECT_DOUBLE_EQ(A, 1.75); }, true},
    {"a keeps A's sign", 'a', [] { A = -1.0; }, [] { EXPECT_DOUBLE_EQ(A, -0.75); }, true},
    {"a leaves A at 0.22", 'a', [] { A = 0.22; }, [] { EXPECT_DOUBLE_EQ(A, 0.22); }, true},
    {"A grows A", 'A', [] { A = -1.0; }, [] { EXPECT_DOUBLE_EQ(A, -1.25); }, true},
    {"b shrinks B", 'b', nothing, [] { EXPECT_DOUBLE_EQ(B, 0.75); }, true},
    {"b leaves B at 0.25", 'b', [] { B = 0.25; }, [] { EXPECT_DOUBLE_EQ(B, 0.25); }, true},
    {"B grows B", 'B', nothing, [] { EXPECT_DOUBLE_EQ(B, 1.25); }, true},
    {"k shrinks K", 'k', nothing, [] { EXPECT_DOUBLE_EQ(K, 1.25); }, true},
    {"K grows K", 'K', nothing, [] { EXPECT_DOUBLE_EQ(K, 1.75); }, true},
    {"f draws lines", 'f', nothing, [] { EXPECT_FALSE(TRIANGLEFLAG); }, true},
    {"f fills again", 'f', [] { TRIANGLEFLAG = false; }, [] { EXPECT_TRUE(TRIANGLEFLAG); }, true},
    {"i rolls inside", 'i', nothing, [] { EXPECT_EQ(OUTSIDE, -1.0); }, true},
    {"t halves DT", 't', nothing, [] { EXPECT_DOUBLE_EQ(DT, 0.1); }, true},
    {"T doubles DT", 'T', nothing, [] { EXPECT_DOUBLE_EQ(DT, 0.4); }, true},
    {"P turns mono on", 'P', nothing,
     [] {
       EXPECT_TRUE(MONOFLAG);
       EXPECT_EQ(COLOR, 15);
       EXPECT_EQ(pc::getcolor(), 15);
     },
     true},
    {"P turns mono off", 'P', [] { MONOFLAG = true; COLOR = 5; pc::setcolor(5); },
     [] {
       EXPECT_FALSE(MONOFLAG);
       EXPECT_EQ(COLOR, 5);
     },
     true},
    {"q quits", 'q', nothing, [] { EXPECT_TRUE(EXITFLAG); }, true},
    {"Q quits", 'Q', nothing, [] { EXPECT_TRUE(EXITFLAG); }, true},
    {"R stops randomising", 'R', nothing, [] { EXPECT_FALSE(RANDOMIZEFLAG); }, true},
    {"z zooms in", 'z', nothing,
     [] {
       EXPECT_DOUBLE_EQ(HALFX, 7.0 * 0.666);
       // The vertical bound must follow the zoom: HALFX becomes 4.662 and HIY 0.7 times that,
       // about 3.263.
       EXPECT_DOUBLE_EQ(HIY, 7.0 * 0.666 * 0.7);
     },
     true},
    {"Z zooms out", 'Z', nothing,
     [] {
       EXPECT_DOUBLE_EQ(HALFX, 10.5);
       EXPECT_DOUBLE_EQ(LOX, -10.5);
     },
     true},
    {"r draws a new curve", 'r', nothing,
     [] {
       EXPECT_NE(A, 2.0);
       EXPECT_GE(A, 0.2);
       // A is drawn as a fraction below 1 times 3 plus 0.2, which gives the range from 0.2 up to
       // but not including 3.2.
       EXPECT_LT(A, 3.2);
     },
     true},
    {"a key without an action", '#', nothing, [] { EXPECT_DOUBLE_EQ(A, 2.0); }, true},
    {"v sounds", 'v', nothing, [] { EXPECT_TRUE(SOUNDFLAG); }, false},
    {"v falls silent", 'v', [] { SOUNDFLAG = true; }, [] { EXPECT_FALSE(SOUNDFLAG); }, false},
    {"p changes the palette", 'p', [] { shown_before = shown_colours(); },
     [] { EXPECT_NE(shown_colours(), shown_before); }, false},
    {"x clears", 'x', [] { pc::putpixel(300, 300, 4); }, [] { EXPECT_EQ(pc::getpixel(300, 300), 0u); }, false},
    {"space pauses", ' ', nothing, [] { EXPECT_TRUE(PAUSEFLAG); }, false},
    {"space resumes", ' ', [] { PAUSEFLAG = true; }, [] { EXPECT_FALSE(PAUSEFLAG); }, false},
    {"paused, a still shrinks A", 'a', [] { PAUSEFLAG = true; },
     [] { EXPECT_DOUBLE_EQ(A, 1.75); }, false},
    {"paused, q still sets the flag", 'q', [] { PAUSEFLAG = true; },
     [] { EXPECT_TRUE(EXITFLAG); }, false},
};

TEST_F(Keys, EachKeyDoesItsJobAndRestartsOrNot) {
  for (const KeyCase& c : KEY_CASES) {
    SCOPED_TRACE(c.what);
    SetUp();  // a fresh machine and globals for each case
    c.before();
    act(c.character);
    c.check();
    EXPECT_EQ(restarted(), c.restarts);
    EXPECT_FALSE(pc::kbhit()) << "the key was not read";
  }
}

TEST_F(Keys, RestartClearsTheScreenAndStartsFromTheTip) {
  pc::putpixel(300, 300, 4);
  act('i');
  EXPECT_EQ(pc::getpixel(300, 300), 0u);
  // Rolling inside now: the tip starts at a - b + k = 2.5.
  INT px = 0, py = 0;
  CONVERT(2.5, 0.0, px, py);
  EXPECT_EQ(PX, px);
  EXPECT_EQ(PY, py);
  // The remembered earlier points begin at the new tip as well, so no corner of the previous curve
  // gets into the first triangle.
  EXPECT_EQ(OLDPX, px);
  EXPECT_EQ(OLDERPY, py);
  EXPECT_NE(pc::getpixel(6, 240), 0u) << "bars drawn again";
}

TEST_F(Keys, ClearKeepsTheCurveGoingOnAFreshScreen) {
  pc::putpixel(300, 300, 4);
  act('x');
  EXPECT_EQ(pc::getpixel(300, 300), 0u);
  EXPECT_NE(pc::getpixel(6, 240), 0u);
  // Unlike a restart, x leaves the angle alone, although it also clears the screen and draws the
  // bars again.
  EXPECT_EQ(T, 5.0);
}

TEST_F(Keys, WaitSettingsFollowTheirSequences) {
  // The l values fit halving plus 10 (50 to 35, 35 to 27), which settles at 20, with steps of 1000
  // for long waits; L doubles up to 800 and then adds 1000. The m values fit halving plus 1 (16 to
  // 9, 9 to 5), settling at 2, with steps of 60 higher up; M doubles up to 64 and then adds 60.
  const struct {
    char key;
    WORD from;
    std::vector<int> sequence;
  } cases[] = {
      {'l', 50, {35, 27, 23, 21, 20, 20}},
      {'L', 50, {100, 200, 400, 800, 1800, 2800}},
      {'l', 2800, {1800, 800, 410, 215}},
      {'m', 16, {9, 5, 3, 2, 2}},
      {'M', 16, {32, 64, 124, 184}},
      {'m', 184, {124, 64, 4, 3}},
      // Near the top of a word the wait stays longest, one below the largest
      // word, so that the counters can still pass it.
      {'L', 63800, {64800, 65534, 65534}},
      {'M', 65400, {65460, 65520, 65534}},
  };
  for (const auto& c : cases) {
    // A reference to the program's own global, so that setting the start value and reading each
    // result act on the variable the key changes. Each press goes on from the result of the one
    // before.
    WORD& setting = (c.key == 'l' || c.key == 'L') ? LENGTH : METALENGTH;
    setting = c.from;
    std::vector<int> seen;
    for (size_t i = 0; i < c.sequence.size(); ++i) {
      act(c.key);
      EXPECT_TRUE(restarted());
      seen.push_back(setting);
    }
    EXPECT_EQ(seen, c.sequence) << c.key << " from " << c.from;
  }
}

TEST_F(Keys, AnExtendedKeyRestartsAndThenActsAsTheCharacterOfItsCode) {
  const struct {
    const char* name;
    int scan_code;
    std::function<void()> check;
  } cases[] = {
      {"left arrow is K", SCAN_LEFT, [] { EXPECT_DOUBLE_EQ(K, 1.75); }},
      {"down arrow is P", SCAN_DOWN, [] { EXPECT_TRUE(MONOFLAG); }},
      {"page down is Q", SCAN_PGDN, [] { EXPECT_TRUE(EXITFLAG); }},
      {"right arrow is M", SCAN_RIGHT, [] { EXPECT_EQ(METALENGTH, 32); }},
      {"up arrow is H, no action", SCAN_UP, [] { EXPECT_DOUBLE_EQ(K, 1.5); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // This reads only the null; the scan code stays waiting for the second READKEYBOARD. There
    // 0x4B is taken as the character K, 0x4D as M, 0x50 as P and 0x51 as Q.
    act(0, c.scan_code);
    EXPECT_TRUE(restarted()) << "the null restarts";
    EXPECT_DOUBLE_EQ(K, 1.5);
    EXPECT_FALSE(MONOFLAG);
    EXPECT_FALSE(EXITFLAG);
    // Puts the curve under way again, so that the last check sees the second restart and not the
    // one the null caused.
    T = 5.0;
    READKEYBOARD(NOKEY);
    c.check();
    EXPECT_TRUE(restarted());
  }
}

TEST_F(Keys, NoKeyWaitingDoesNothing) {
  READKEYBOARD(NOKEY);
  EXPECT_EQ(T, 5.0);
}

TEST_F(Keys, AForcedKeyDiscardsTheKeyWaiting) {
  press('q');
  // The forced r acts in place of the waiting q: EXITFLAG stays false, and the empty keyboard
  // shows that q was read and dropped, not left for the next call.
  READKEYBOARD('r');
  EXPECT_FALSE(EXITFLAG);
  EXPECT_FALSE(pc::kbhit());
  EXPECT_TRUE(restarted());
}

TEST_F(Keys, PauseHoldsTheCurveUntilSpace) {
  act(' ');
  act('A');  // changes A, yet the curve goes on from where it was
  act('k');
  EXPECT_EQ(T, 5.0);
  EXPECT_DOUBLE_EQ(A, 2.25);
  EXPECT_DOUBLE_EQ(K, 1.25);
  act(' ');
  EXPECT_FALSE(PAUSEFLAG);
  // Resuming does not restart either, so the curve goes on from the same angle with the A and K
  // changed during the pause.
  EXPECT_EQ(T, 5.0);
}

TEST_F(Keys, HelpShowsTheTextScreenAndReturnsToTheSameMode) {
  // Both keys are pushed beforehand because the help screen's read happens inside the single
  // READKEYBOARD call, where the test could not supply one.
  press('h');
  press(' ');  // read by the help screen
  READKEYBOARD(NOKEY);
  EXPECT_EQ(pc::getgraphmode(), GMODE);
  EXPECT_EQ(pc::screen().kind, pc::ScreenKind::Graphics16);
  EXPECT_TRUE(restarted());
  EXPECT_FALSE(pc::kbhit());
}

// The values worked out once from the program's draws: a, b and k from
// their ranges, then the fixed step or a random one, then the side: the
// rolling circle changes sides or stays.
TEST_F(Keys, RandomValuesAreDrawnInTheirOrder) {
  // For seed 1 the first draw is 346, and 346 / 32768 * 3 + 0.2 gives A. That seed also draws a
  // random DT, which takes one more number, so its side comes from the sixth draw; where DT is the
  // fixed 0.2 it comes from the fifth.
  const struct {
    unsigned seed;
    double a, b, k, dt, outside;
  } cases[] = {
      {1u, 0.23167724609375001, 0.20793457031250001, 1.20543212890625, 1.4228515625, 1.0},
      {2u, 0.26335449218750001, 2.1947509765625002, 2.1989624023437502, 0.2, -1.0},
      {777u, 0.83491821289062496, 1.9935791015625, 1.1759521484375, 0.2, -1.0},
      {31337u, 0.74629516601562496, 1.73662109375, 3.1064331054687502, 0.2, 1.0},
  };
  for (const auto& c : cases) {
    // The draw switches the side relative to the current one. Without this reset seed 777 would
    // start from the -1.0 that seed 2 leaves, and its switch would end at 1.0.
    OUTSIDE = 1.0;
    pc::srand15(c.seed);
    RANDOMIZE();
    EXPECT_DOUBLE_EQ(A, c.a) << c.seed;
    EXPECT_DOUBLE_EQ(B, c.b) << c.seed;
    EXPECT_DOUBLE_EQ(K, c.k) << c.seed;
    EXPECT_DOUBLE_EQ(DT, c.dt) << c.seed;
    EXPECT_EQ(OUTSIDE, c.outside) << c.seed;
  }
}

}  // namespace
}  // namespace velko3
