#include "screensaver_keys.h"

#include <gtest/gtest.h>

namespace pc::hostlib {
namespace {

std::vector<int> characters(const std::vector<DosKey>& keys) {
  std::vector<int> typed;
  for (const DosKey& key : keys) typed.push_back(key.character);
  return typed;
}

TEST(ScreensaverKeys, StartKeysAtTheFirstWaitThenOneChangeKeyInTurnEverySoOften) {
  ScreensaverKeys keys(Screensaver{"\r", "mtP", 20});
  // Start-up may read and drop a key: none comes until the program waits.
  EXPECT_TRUE(keys.due(1.0).empty());
  EXPECT_TRUE(keys.due(100.0).empty());
  EXPECT_EQ(keys.waiting(5.0), (std::vector<DosKey>{DosKey{13, 0x1C}}));
  EXPECT_TRUE(keys.due(5.0).empty());
  EXPECT_TRUE(keys.waiting(6.0).empty());
  EXPECT_TRUE(keys.due(24.9).empty());
  EXPECT_EQ(keys.due(25.0), (std::vector<DosKey>{DosKey{'m', 0x32}}));
  EXPECT_TRUE(keys.due(44.0).empty());
  EXPECT_EQ(characters(keys.due(45.0)), std::vector<int>{'t'});
  // Held up for minutes: one key, not all the missed ones.
  EXPECT_EQ(keys.due(500.0), (std::vector<DosKey>{DosKey{'P', 0x19}}));
  EXPECT_TRUE(keys.due(510.0).empty());
  EXPECT_EQ(characters(keys.due(520.0)), std::vector<int>{'m'});
}

TEST(ScreensaverKeys, AProgramThatChangesByItselfGetsOnlyItsStartKeys) {
  ScreensaverKeys keys(Screensaver{"\r", "", 0});
  EXPECT_EQ(keys.waiting(0.0).size(), 1u);
  EXPECT_TRUE(keys.due(1000.0).empty());
}

}  // namespace
}  // namespace pc::hostlib
