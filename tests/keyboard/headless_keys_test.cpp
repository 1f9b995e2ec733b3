// The shared key cases through the headless host: a script types the key,
// the program reads it.
#include <gtest/gtest.h>

#include "headless_host.h"
#include "key_cases.h"
#include "pc/console.h"

namespace {

class HeadlessKeys : public ::testing::TestWithParam<keycases::KeyCase> {
 protected:
  void TearDown() override { pc::attach_host(nullptr); }
};

TEST_P(HeadlessKeys, ReachTheProgramAsOnAPc) {
  const keycases::KeyCase& c = GetParam();
  pc::HeadlessHost host(std::string("key ") + c.script);
  pc::attach_host(&host);
  std::vector<int> bytes;
  // The end of the script ends the program at its next wait for a key.
  pc::run_program([&] {
    for (;;) bytes.push_back(pc::getch());
    return 0;
  });
  EXPECT_EQ(bytes, c.bytes) << c.script;
}

INSTANTIATE_TEST_SUITE_P(EveryCase, HeadlessKeys, ::testing::ValuesIn(keycases::kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
