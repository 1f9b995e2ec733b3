// Key values as DOS delivered them, from the headless script's key names.
#include <stdexcept>
#include <vector>

#include "machine_fixture.h"

namespace {

using Keyboard = MachineTest;

// Counts getch() results, not keys: an extended key takes two calls, 0 and then its scan code.
// Reading stops at count, so surplus values would go unnoticed.
std::vector<int> read_keys(std::size_t count) {
  std::vector<int> keys;
  pc::run_program([&] {
    while (keys.size() < count) keys.push_back(pc::getch());
    return 0;
  });
  return keys;
}

// A lone "+" must be read as a key even though the same sign joins modifiers to key names.
TEST_F(Keyboard, NamesGiveCharactersOrZeroAndTheScanCode) {
  const struct {
    const char* name;
    std::vector<int> bytes;
  } cases[] = {
      {"a", {'a'}},           {"shift+a", {'A'}},   {"ctrl+a", {1}},         {"ctrl+z", {26}},
      {"shift+1", {'!'}},     {"shift+/", {'?'}},   {"Enter", {13}},         {"Esc", {27}},
      {"Backspace", {8}},     {"Tab", {9}},         {"Space", {32}},         {"Up", {0, 72}},
      {"Left", {0, 75}},      {"Right", {0, 77}},   {"Down", {0, 80}},       {"Home", {0, 71}},
      {"End", {0, 79}},       {"PgUp", {0, 73}},    {"PgDn", {0, 81}},       {"Ins", {0, 82}},
      {"Del", {0, 83}},       {"F1", {0, 59}},      {"F10", {0, 68}},        {"F11", {0, 133}},
      {"F12", {0, 134}},      {"alt+x", {0, 45}},   {"shift+F1", {0, 84}},   {"ctrl+Left", {0, 115}},
      {"+", {'+'}},           {"shift+Tab", {0, 15}},
  };
  for (const auto& c : cases) {
    // Restarting for each row keeps a key left unread by one case from being read by the next.
    start(std::string("key ") + c.name);
    EXPECT_EQ(read_keys(c.bytes.size()), c.bytes) << c.name;
  }
}

TEST_F(Keyboard, TypeSendsEveryCharacterOfTheLine) {
  start("type Hi there!\nkey Enter");
  const std::vector<int> expected = {'H', 'i', ' ', 't', 'h', 'e', 'r', 'e', '!', 13};
  EXPECT_EQ(read_keys(expected.size()), expected);
}

// Three polls find nothing and the fourth sees the key, so the counter stops at 3. kbhit() leaves
// the key for getch() to take; the wait keeps the script open for the last test.
TEST_F(Keyboard, KbhitNeverBlocksAndSeesAWaitingKey) {
  start("polls 3\nkey x\nwait 1000");
  int polls = 0;
  pc::run_program([&] {
    while (!pc::kbhit()) ++polls;
    EXPECT_EQ(pc::getch(), 'x');
    EXPECT_EQ(pc::kbhit(), 0);
    return 0;
  });
  EXPECT_EQ(polls, 3);
}

// The host's constructor itself must throw, before any command runs. The huge numbers check that
// values are not cut to 32 bits first: 99999999999 would become 1215752191, which is a valid wait.
TEST_F(Keyboard, BadScriptLinesAreRejected) {
  for (const char* script : {"key Banana", "key", "wait soon", "click middle", "frobnicate", "mouse 1",
                             "key x\nnomouse", "adapter hercules", "pace 0", "key mega+a",
                             "mouse 5000000000 0", "click left 0 99999", "wait 99999999999", "pace 2000000000"}) {
    EXPECT_THROW(pc::HeadlessHost host(script), std::invalid_argument) << script;
  }
}

}  // namespace
