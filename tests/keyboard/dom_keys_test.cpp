// The shared key cases through the page's key mapping, as a browser's
// keydown event hands them to it: the physical key's code, the key value a
// US layout gives (its character, or the key's name), and the modifiers.
// The same cases run in headless Chromium in the browser tests; here a
// fault in the mapping shows without a browser.
#include <gtest/gtest.h>

#include <string>

#include "dom_keys.h"
#include "key_cases.h"

namespace {

using pc::hostlib::PcKey;

// KeyboardEvent.key on a US layout: the character the key types (shifted
// with Shift), or for keys that type none their name, which for these keys
// is their code.
std::string key_value(const keycases::KeyCase& c) {
  for (int character = 0x20; character < 0x7F; ++character) {
    const auto typed = pc::hostlib::key_for_character(character);
    if (typed && typed->key == c.key && typed->shift == c.modifiers.shift) return std::string(1, char(character));
  }
  return std::string(pc::hostlib::dom_code(c.key));
}

unsigned modifier_bits(const keycases::KeyCase& c) {
  unsigned bits = 0;
  if (c.modifiers.shift) bits |= pc::browser::kShift;
  if (c.modifiers.ctrl) bits |= pc::browser::kControl;
  if (c.modifiers.alt) bits |= pc::browser::kAlt;
  return bits;
}

using DomKeys = ::testing::TestWithParam<keycases::KeyCase>;

TEST_P(DomKeys, ReachTheProgramAsOnAPc) {
  const keycases::KeyCase& c = GetParam();
  const pc::browser::KeyDecision decision =
      pc::browser::decide_dom_key(pc::hostlib::dom_code(c.key), key_value(c), modifier_bits(c));
  EXPECT_EQ(decision.action, pc::browser::HostAction::none);
  std::vector<int> bytes;
  if (decision.has_key) {
    bytes.push_back(decision.key.character);
    if (decision.key.character == 0) bytes.push_back(decision.key.scan_code);
  }
  EXPECT_EQ(bytes, c.bytes) << c.script;
}

INSTANTIATE_TEST_SUITE_P(EveryCase, DomKeys, ::testing::ValuesIn(keycases::kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The page keeps its own keys, and the window's own (F11, Alt+Enter) are
// the program's there.
TEST(DomKeysHotkeys, ThePageTakesItsKeysAndPassesTheWindowsOn) {
  using pc::browser::HostAction;
  EXPECT_EQ(pc::browser::decide_dom_key("PrintScreen", "PrintScreen", 0).action, HostAction::screenshot);
  EXPECT_EQ(pc::browser::decide_dom_key("F5", "F5", pc::browser::kControl).action, HostAction::screenshot);
  EXPECT_EQ(pc::browser::decide_dom_key("F11", "F11", pc::browser::kControl).action, HostAction::pace_slower);
  EXPECT_EQ(pc::browser::decide_dom_key("F12", "F12", pc::browser::kControl).action, HostAction::pace_faster);
  const pc::browser::KeyDecision f11 = pc::browser::decide_dom_key("F11", "F11", 0);
  EXPECT_EQ(f11.action, HostAction::none);
  EXPECT_EQ(f11.key, (pc::hostlib::DosKey{0, 133}));
  const pc::browser::KeyDecision alt_enter = pc::browser::decide_dom_key("Enter", "Enter", pc::browser::kAlt);
  EXPECT_EQ(alt_enter.action, HostAction::none);
  EXPECT_TRUE(alt_enter.has_key);
}

}  // namespace
