#include "button_hold.h"

#include <gtest/gtest.h>

namespace pc::hostlib {
namespace {

constexpr unsigned kLeft = 1, kRight = 2;

TEST(ButtonHold, HoldsAnInstantClickUntilTheProgramHasReadItTwice) {
  ButtonHold hold;
  EXPECT_EQ(hold.press(kLeft, 10, 1.0), kLeft);
  EXPECT_EQ(hold.release(kLeft, 10, 1.0), kLeft);  // the same batch of events
  EXPECT_TRUE(hold.holding());
  EXPECT_EQ(hold.update(11, 1.1), kLeft);  // one read: the position read
  EXPECT_EQ(hold.update(12, 1.1), 0u);     // the buttons read saw it
  EXPECT_FALSE(hold.holding());
}

TEST(ButtonHold, KeepsAQuickPressForAPersonsShortestPress) {
  ButtonHold hold;
  hold.press(kLeft, 0, 1.0);
  EXPECT_EQ(hold.release(kLeft, 50, 1.01), kLeft);  // read often, but only 10 ms
  EXPECT_EQ(hold.update(60, 1.04), kLeft);
  EXPECT_EQ(hold.update(60, 1.06), 0u);
}

TEST(ButtonHold, LetsAnOrdinaryPressGoAtOnce) {
  ButtonHold hold;
  hold.press(kRight, 0, 1.0);
  EXPECT_EQ(hold.release(kRight, 5, 1.2), 0u);
  EXPECT_FALSE(hold.holding());
}

TEST(ButtonHold, ReleasesAfterTheLimitEvenIfTheProgramNeverReads) {
  ButtonHold hold;
  hold.press(kLeft, 3, 1.0);
  hold.release(kLeft, 3, 1.0);
  EXPECT_EQ(hold.update(3, 1.4), kLeft);
  EXPECT_EQ(hold.update(3, 1.5), 0u);
}

TEST(ButtonHold, KeepsTheButtonsApart) {
  ButtonHold hold;
  hold.press(kLeft, 0, 1.0);
  hold.press(kRight, 0, 1.0);
  EXPECT_EQ(hold.buttons(), kLeft | kRight);
  hold.release(kLeft, 0, 1.0);                  // held
  EXPECT_EQ(hold.release(kRight, 9, 2.0), kLeft);  // seen, goes; the left is still held
  EXPECT_EQ(hold.update(9, 2.0), 0u);
  // Pressing again while a release is held keeps the button down.
  hold.press(kLeft, 20, 3.0);
  hold.release(kLeft, 20, 3.0);
  hold.press(kLeft, 20, 3.01);
  EXPECT_EQ(hold.update(30, 3.2), kLeft);
  EXPECT_EQ(hold.clear(), 0u);
  EXPECT_FALSE(hold.holding());
}

}  // namespace
}  // namespace pc::hostlib
