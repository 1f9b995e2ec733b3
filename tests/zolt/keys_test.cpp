// The key commands: what each key changes, its limits, and whether it
// clears the screen and empties the ring.
#include <cstdint>
#include <functional>
#include <vector>

#include "keyboard.h"
#include "pc/host.h"
#include "zolt_machine.h"

namespace zolt {
namespace {

using KeysTest = ZoltMachine;

// An extended key has no character code of its own, so it travels as 256 plus its second code; 72
// becomes 328, clear of plain characters such as 'H', which is also 72.
constexpr int UP = 256 + 72;
constexpr int F1 = 256 + 59;

// Colours 1 to 15 as the screen shows them.
std::vector<std::uint32_t> shown_colours() {
  // Entry 0, the background, is left out, and the end pointer is one past colour 15.
  const pc::ScreenView view = pc::screen();
  return std::vector<std::uint32_t>(view.rgb + 1, view.rgb + 16);
}
// Written by the setup of the "p" case and read by its check; it sits at namespace scope because
// those two lambdas capture nothing and have no other way to share a value.
std::vector<std::uint32_t> shown_before;

// One row of the table: setup prepares the globals, keys go to docommand in order, check looks at
// the result, and clears picks which of the two sets of ring and screen expectations applies.
struct KeyCase {
  const char* name;
  std::vector<int> keys;
  std::function<void()> setup;
  std::function<void()> check;
  bool clears;
};

// Rows with an empty setup count on the starting values: alpha 2.7 gives 2.2 after a and 3.2 after
// A. Limits are reached by repeated presses: n takes maxiteration 50 through 25 and 12 to 6 and
// then holds, N doubles 50 nine times to 25600 and holds because 51200 does not fit in 16 bits,
// and U goes up by tens from 10 to 480, the first step past a maxy of 479.
const KeyCase keycases[] = {
    {"a", {'a'}, [] {}, [] { EXPECT_DOUBLE_EQ(alpha, 2.2); }, true},
    {"A", {'A'}, [] {}, [] { EXPECT_DOUBLE_EQ(alpha, 3.2); }, true},
    {"b from 0.3", {'b'}, [] { beta = 0.3; }, [] { EXPECT_NEAR(beta, 0.2, 1e-12); }, true},
    {"b at the floor", {'b'}, [] { beta = 0.2; }, [] { EXPECT_DOUBLE_EQ(beta, 0.2); }, true},
    {"b from 0.5 twice", {'b', 'b'}, [] { beta = 0.5; }, [] { EXPECT_DOUBLE_EQ(beta, 0.2); }, true},
    {"B", {'B'}, [] {}, [] { EXPECT_DOUBLE_EQ(beta, 2.2); }, true},
    {"c", {'c'}, [] {}, [] { EXPECT_DOUBLE_EQ(lox, -20); }, true},
    {"C", {'C'}, [] { lox = 1; hix = 2; loy = 3; hiy = 4; },
     [] {
       // The setup gave the four edges four different wrong values, so an edge that C forgot would
       // show.
       EXPECT_EQ(lox, -20);
       EXPECT_EQ(hix, 20);
       EXPECT_EQ(loy, -16);
       EXPECT_EQ(hiy, 16);
     }, true},
    {"d", {'d'}, [] {}, [] { EXPECT_DOUBLE_EQ(h, 0.05); }, false},
    {"D", {'D'}, [] {}, [] { EXPECT_DOUBLE_EQ(h, 0.2); }, false},
    {"f", {'f'}, [] { flavor = 9; }, [] { EXPECT_EQ(flavor, 0); }, true},
    {"F", {'F'}, [] { beta = 0.6; }, [] {
       // F changes two settings: it also puts beta back to 2.0, which the 0.6 from the setup makes
       // visible.
       EXPECT_EQ(flavor, 1);
       EXPECT_DOUBLE_EQ(beta, 2.0);
     }, true},
    {"g", {'g'}, [] { flavor = 9; }, [] { EXPECT_EQ(flavor, 2); }, true},
    {"G from -1", {'G'}, [] { flavor = -1; }, [] { EXPECT_EQ(flavor, 2); }, true},
    {"G from 0", {'G'}, [] { flavor = 0; }, [] { EXPECT_EQ(flavor, 2); }, true},
    {"G from 1", {'G'}, [] { flavor = 1; }, [] { EXPECT_EQ(flavor, 2); }, true},
    {"G from 2", {'G'}, [] { flavor = 2; }, [] { EXPECT_EQ(flavor, 3); }, true},
    {"G up to the cap", std::vector<int>(20, 'G'), [] {}, [] { EXPECT_EQ(flavor, 16); }, true},
    {"G from a file's 32767", {'G'}, [] { flavor = 32767; }, [] { EXPECT_EQ(flavor, 16); }, true},
    {"i", {'i'}, [] {}, [] {
       // The width goes from 40 to 20 and the height from 32 to 16.
       EXPECT_EQ(lox, -10);
       EXPECT_EQ(hix, 10);
       EXPECT_EQ(loy, -8);
       EXPECT_EQ(hiy, 8);
     }, true},
    {"I", {'I'}, [] {}, [] {
       EXPECT_EQ(lox, -40);
       EXPECT_EQ(hix, 40);
       EXPECT_EQ(loy, -32);
       EXPECT_EQ(hiy, 32);
     }, true},
    {"m", {'m'}, [] {}, [] {
       // The size must survive the move; the tolerance allows for rounding when the edges are
       // worked out from a new centre.
       EXPECT_NEAR(hix - lox, 40, 1e-9);
       EXPECT_NEAR(hiy - loy, 32, 1e-9);
       const double cx = (lox + hix) / 2, cy = (loy + hiy) / 2;
       // Where the window lands is not fixed, so the check only bounds it: the new centre lies
       // inside the old window.
       EXPECT_TRUE(cx >= -20 && cx < 20 && cy >= -16 && cy < 16) << cx << ", " << cy;
       // Without this an m that did nothing would pass, since the old centre 0, 0 meets the bounds
       // above.
       EXPECT_FALSE(cx == 0 && cy == 0);
     }, true},
    {"n to its floor", {'n', 'n', 'n', 'n', 'n'}, [] {}, [] { EXPECT_EQ(maxiteration, 6); }, false},
    {"n at 9", {'n'}, [] { maxiteration = 9; }, [] { EXPECT_EQ(maxiteration, 4); }, false},
    {"N to its cap", std::vector<int>(12, 'N'), [] {}, [] { EXPECT_EQ(maxiteration, 25600); }, false},
    {"N at 16383", {'N'}, [] { maxiteration = 16383; }, [] { EXPECT_EQ(maxiteration, 32766); }, false},
    {"p, a new palette", {'p'}, [] { shown_before = shown_colours(); },
     [] { EXPECT_NE(shown_colours(), shown_before); }, false},
    {"P", {'P'}, [] {}, [] { EXPECT_EQ(spinflag, 0); }, false},
    {"P twice", {'P', 'P'}, [] {}, [] { EXPECT_EQ(spinflag, 1); }, false},
    {"s", {'s'}, [] {}, [] { EXPECT_EQ(flavor, -1); }, true},
    {"t from 4", {'t'}, [] {}, [] { EXPECT_EQ(steptype, 0); }, true},
    {"t to the grid", {'t'}, [] { steptype = 0; resolution = 250; }, [] {
       // Arriving at steptype 1 also resets resolution, here from 250 to 10; the next row shows
       // that arriving at 3 leaves it alone.
       EXPECT_EQ(steptype, 1);
       EXPECT_EQ(resolution, 10);
     }, true},
    {"t from 2", {'t'}, [] { steptype = 2; resolution = 250; }, [] {
       EXPECT_EQ(steptype, 3);
       EXPECT_EQ(resolution, 250);
     }, true},
    {"t from a file's 9", {'t'}, [] { steptype = 9; }, [] { EXPECT_EQ(steptype, 0); }, true},
    {"u at 10", {'u'}, [] {}, [] { EXPECT_EQ(resolution, 10); }, false},
    {"u from 30", {'u', 'u', 'u'}, [] { resolution = 30; }, [] { EXPECT_EQ(resolution, 10); }, false},
    {"U below maxy", {'U'}, [] { resolution = 470; }, [] { EXPECT_EQ(resolution, 480); }, false},
    {"U stops at maxy", std::vector<int>(60, 'U'), [] {}, [] { EXPECT_EQ(resolution, 480); }, false},
    {"Enter", {13}, [] { showflag = 1; }, [] { EXPECT_EQ(showflag, 0); }, false},
    {"Esc", {27}, [] {}, [] { EXPECT_EQ(exitflag, 1); }, false},
    {"q", {'q'}, [] {}, [] { EXPECT_EQ(exitflag, 1); }, false},
    {"Q", {'Q'}, [] {}, [] { EXPECT_EQ(exitflag, 1); }, false},
    {"Up and F1", {UP, F1}, [] {}, [] { EXPECT_EQ(exitflag, 0); }, false},
    {"x, not a command", {'x'}, [] {}, [] { EXPECT_DOUBLE_EQ(alpha, 2.7); }, false},
};

TEST_F(KeysTest, EachKeyChangesItsSettingsAndClearsOrNot) {
  for (const KeyCase& c : keycases) {
    run([&] {
      started();
      vga();
      // The setup comes after started() and vga() so that the values of the case are the last ones
      // set before its keys.
      c.setup();
      // The counters and flags get nonzero marks, and a pixel gets colour 4, so that both outcomes
      // can be told apart: a clear turns all five to zero, any other key leaves them as they are.
      step = 77;
      screenstep = 5;
      fullflag = 1;
      eraseflag = 1;
      pc::putpixel(10, 10, 4);
      for (int key : c.keys) docommand(static_cast<std::int16_t>(key));
      // The name is attached to each failure from here to the end of the lambda, which covers the
      // check and the ring expectations.
      SCOPED_TRACE(c.name);
      c.check();
      if (c.clears) {
        EXPECT_EQ(step, 0);
        EXPECT_EQ(screenstep, 0);
        EXPECT_EQ(fullflag, 0);
        EXPECT_EQ(eraseflag, 0);
        EXPECT_EQ(pc::getpixel(10, 10), 0u);
      } else {
        EXPECT_EQ(step, 77);
        EXPECT_EQ(screenstep, 5);
        EXPECT_EQ(fullflag, 1);
        EXPECT_EQ(eraseflag, 1);
        EXPECT_EQ(pc::getpixel(10, 10), 4u);
      }
    });
  }
}

TEST_F(KeysTest, CommandsOnTheParameterScreenWaitForItsEnd) {
  run([&] {
    vga();
    // With showflag set, the same a that clears in the table above changes alpha at once but
    // leaves the ring and the picture untouched.
    showflag = 1;
    step = 77;
    pc::putpixel(10, 10, 4);
    docommand('a');
    EXPECT_DOUBLE_EQ(alpha, 2.2);
    EXPECT_EQ(step, 77);
    EXPECT_EQ(pc::getpixel(10, 10), 4u);
    // Mode switches are ignored there.
    docommand('e');
    // Both mode keys are tried before looking, so neither may have changed the driver or the
    // 640-column screen.
    docommand('E');
    EXPECT_EQ(gdriver, pc::VGA);
    EXPECT_EQ(pc::getmaxx(), 639);
  });
}

// e and E re-enter graphics, which clears the screen, but the ring and its
// counters carry on.
TEST_F(KeysTest, ModeSwitchesKeepTheRing) {
  run([&] {
    vga();
    startgdriver = pc::VGA;
    startgmode = pc::VGAHI;
    step = 77;
    fullflag = 1;
    eraseflag = 1;
    docommand('e');
    // maxx and maxcolor are highest indices, not counts: 319 and 3 mean 320 columns and 4 colours.
    EXPECT_EQ(maxx, 319);
    EXPECT_EQ(maxcolor, 3);
    docommand('E');
    EXPECT_EQ(maxy, 349);
    docommand('E');
    EXPECT_EQ(maxy, 479);
    // Checked after three switches in a row, so a reset in any one of them would show here.
    EXPECT_EQ(step, 77);
    EXPECT_EQ(fullflag, 1);
    EXPECT_EQ(eraseflag, 1);
    EXPECT_EQ(textflag, 0);
  });
}

TEST_F(KeysTest, ExtendedKeysAreReadAsTwoCodes) {
  run([&] {
    // A first code of 0 marks an extended key, and the second code is then added to 256.
    pc::push_key(0, 72);
    EXPECT_EQ(readkeyword(), UP);
    // A nonzero first code is the key itself: 'q' acts as the plain quit command, whatever second
    // code comes with it.
    pc::push_key('q', 16);
    checkkeyboard();
    EXPECT_EQ(exitflag, 1);
    checkkeyboard();  // no key waiting: returns at once
  });
}

}  // namespace
}  // namespace zolt
