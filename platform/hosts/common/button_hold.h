// Mouse buttons from the desktop to the emulated driver, with short presses
// held long enough for a program to see them.
//
// A synthetic click or a quick tap arrives as a press and its release in
// the same batch of events. The driver latches a press until the next
// read, but a program that reads the position in one call and the buttons
// in the next (the explorer does) spends that read on the position. So a
// release is held back until the program has read the buttons twice since
// the press and a person's shortest press has passed; past a limit it goes
// through regardless. Pure: the caller passes the reads and the time.
#pragma once

#include <cstddef>

namespace pc::hostlib {

class ButtonHold {
 public:
  static constexpr double kShortestPressSeconds = 0.05;
  static constexpr std::size_t kReadsPerPress = 2;
  static constexpr double kLongestHoldSeconds = 0.5;

  // bit 0 left, bit 1 right. Each returns the buttons to report now.
  unsigned press(unsigned bit, std::size_t reads, double now_s);
  unsigned release(unsigned bit, std::size_t reads, double now_s);
  // Lets held releases go once they have been seen; returns the buttons.
  unsigned update(std::size_t reads, double now_s);
  // The window lost the focus: nothing is held down any more.
  unsigned clear();

  bool holding() const { return held_ != 0; }
  unsigned buttons() const { return down_; }

 private:
  bool seen(int index, std::size_t reads, double now_s) const;

  unsigned down_ = 0;
  unsigned held_ = 0;  // released on the desktop, still down here
  std::size_t reads_at_press_[2] = {0, 0};
  double pressed_at_s_[2] = {0, 0};
};

}  // namespace pc::hostlib
