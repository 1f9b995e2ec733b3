// The shared key cases through the headless host: a script types the key,
// the program reads it.
#include <gtest/gtest.h>

#include "key_cases.h"
#include "pc/console.h"
#include "test_machine.h"

namespace {

class HeadlessKeys : public ::testing::TestWithParam<keycases::KeyCase> {};

TEST_P(HeadlessKeys, ReachTheProgramAsOnAPc) {
  const keycases::KeyCase& c = GetParam();
  const pc::testsupport::TestMachine machine(std::string("key ") + c.script);
  std::vector<int> bytes;
  // The end of the script ends the program at its next wait for a key.
  pc::testsupport::TestMachine::run([&] {
    for (;;) bytes.push_back(pc::getch());
  });
  EXPECT_EQ(bytes, c.bytes) << c.script;
}

INSTANTIATE_TEST_SUITE_P(EveryCase, HeadlessKeys, ::testing::ValuesIn(keycases::kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
