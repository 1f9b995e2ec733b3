// The headless script parser: what each command reads, and the exact
// message of every kind of malformed line (docs/headless.md).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "headless_script.h"

namespace {

using pc::headless::Op;
using pc::headless::parse_script;

// Reduces a parse to one string, the exception's text or "accepted", so a script that should fail
// but parses shows up as an ordinary text mismatch. Only std::invalid_argument is caught; another
// exception type leaves the helper and fails the test.
std::string message_for(const std::string& script) {
  try {
    parse_script(script);
  } catch (const std::invalid_argument& error) {
    return error.what();
  }
  return "accepted";
}

TEST(HeadlessScript, NamesTheLineAndTheFaultOfAMalformedLine) {
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"frobnicate", "script line 1: unknown command 'frobnicate'"},
      {"# note\n\nKEY a", "script line 3: unknown command 'KEY'"},
      {"key", "script line 1: key needs at least one key"},
      {"key mega+a", "script line 1: unknown modifier 'mega'"},
      {"key Escape", "script line 1: unknown key 'Escape'"},
      {"key ctrl+Banana", "script line 1: unknown key 'ctrl+Banana'"},
      {"key \xE2\x82\xAC", "script line 1: '\xE2\x82\xAC' has no PC character"},
      {"key \xFF", "script line 1: '\xFF' has no PC character"},
      {"type ok \xE2\x82\xAC", "script line 1: a character with no PC equivalent"},
      {"type bad \xC3(", "script line 1: a character with no PC equivalent"},
      {"wait", "script line 1: wrong number of arguments to wait"},
      {"wait soon", "script line 1: 'soon' is not a number from 0 to 2147483647"},
      {"wait 2147483648", "script line 1: '2147483648' is not a number from 0 to 2147483647"},
      {"pace 0", "script line 1: '0' is not a number from 1 to 1000000"},
      {"mouse 1", "script line 1: wrong number of arguments to mouse"},
      {"mouse -1 2", "script line 1: '-1' is not a number from 0 to 32767"},
      {"press", "script line 1: wrong number of arguments to press"},
      {"press up", "script line 1: unknown button 'up'"},
      {"release now", "script line 1: wrong number of arguments to release"},
      {"click middle", "script line 1: unknown button 'middle'"},
      {"click left 1", "script line 1: click takes both X and Y"},
      {"click left 1 2 3", "script line 1: wrong number of arguments to click"},
      {"dump", "script line 1: wrong number of arguments to dump"},
      {"speakerlog a b", "script line 1: wrong number of arguments to speakerlog"},
      {"record", "script line 1: wrong number of arguments to record"},
      {"record a.gif b.gif", "script line 1: wrong number of arguments to record"},
      {"stoprecord now", "script line 1: wrong number of arguments to stoprecord"},
      {"nomouse 1", "script line 1: wrong number of arguments to nomouse"},
      {"adapter", "script line 1: wrong number of arguments to adapter"},
      {"adapter hercules", "script line 1: unknown adapter 'hercules'"},
      {"key x\nnomouse", "script line 2: nomouse must come before every other command"},
      {"wait 1\r\nadapter cga", "script line 2: adapter must come before every other command"},
  };
  // EXPECT_EQ lets the remaining rows run after a mismatch, and the script streamed at the end
  // tells which row failed.
  for (const auto& c : cases) EXPECT_EQ(message_for(c.script), c.message) << c.script;
}

// The script has 16 lines but gives 14 commands: nomouse and adapter set fields of the Script
// itself and add nothing to the list.
TEST(HeadlessScript, ReadsEachCommandsArguments) {
  const pc::headless::Script script = parse_script(
      "nomouse\nadapter cga\n"
      "type a B\n"
      "key ctrl+c F1 ctrl+1\n"
      "mouse 10 20\npress both\nrelease\nclick right 3 4\nclick left\n"
      "wait 250\npolls 7\npace 60\ndump screen.png\nspeakerlog tones.txt\n"
      "record clip.gif\nstoprecord\n");
  EXPECT_FALSE(script.mouse_present);
  EXPECT_EQ(script.adapter, pc::Adapter::CGA);
  // An assertion that stops the test, because the indexing up to c[13] would run past the end of a
  // shorter list.
  ASSERT_EQ(script.commands.size(), 14u);
  const auto& c = script.commands;
  EXPECT_EQ(c[0].op, Op::Keys);
  EXPECT_EQ(c[0].line, 3);
  // Each key pairs a character with its scan code. The blank between a and B is typed as a key of
  // its own.
  EXPECT_EQ(c[0].keys, (std::vector<pc::headless::Key>{{'a', 30}, {' ', 57}, {'B', 48}}));
  // ctrl+1 gave nothing on a PC, so it types nothing.
  EXPECT_EQ(c[1].keys, (std::vector<pc::headless::Key>{{3, 46}, {0, 59}}));
  EXPECT_EQ(c[2].op, Op::Mouse);
  EXPECT_EQ(c[2].x, 10);
  EXPECT_EQ(c[2].y, 20);
  EXPECT_EQ(c[3].op, Op::Press);
  // The buttons are a bit mask: left is 1, right is 2, and both is 1 + 2 = 3.
  EXPECT_EQ(c[3].buttons, 3u);
  EXPECT_EQ(c[4].op, Op::Release);
  EXPECT_EQ(c[5].op, Op::Click);
  EXPECT_EQ(c[5].buttons, 2u);
  EXPECT_TRUE(c[5].has_position);
  EXPECT_EQ(c[5].x, 3);
  EXPECT_EQ(c[5].y, 4);
  // A click without coordinates is valid and is marked only by this flag, so x and y mean nothing
  // unless it is set.
  EXPECT_FALSE(c[6].has_position);
  EXPECT_EQ(c[6].buttons, 1u);
  EXPECT_EQ(c[7].op, Op::Wait);
  EXPECT_EQ(c[7].milliseconds, 250);
  EXPECT_EQ(c[8].op, Op::Polls);
  EXPECT_EQ(c[8].polls, 7);
  EXPECT_EQ(c[9].op, Op::Pace);
  EXPECT_EQ(c[9].polls_per_second, 60);
  EXPECT_EQ(c[10].op, Op::Dump);
  EXPECT_EQ(c[10].file, "screen.png");
  EXPECT_EQ(c[11].op, Op::SpeakerLog);
  EXPECT_EQ(c[11].file, "tones.txt");
  EXPECT_EQ(c[12].op, Op::Record);
  EXPECT_EQ(c[12].file, "clip.gif");
  EXPECT_EQ(c[13].op, Op::StopRecord);
}

}  // namespace
