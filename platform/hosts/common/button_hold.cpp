/*
 * Keeps a released button reported as down until the program has had its chance to see the press.
 * down_ is what is reported, held_ the part of it whose release is waiting; update has to be
 * called to let that go.
 */
#include "button_hold.h"

#include <initializer_list>

namespace pc::hostlib {
namespace {

int index_of(unsigned bit) { return bit == 1 ? 0 : 1; }

}  // namespace

bool ButtonHold::seen(int index, std::size_t reads, double now_s) const {
  // Two reads after 0.02 s do not suffice; 0.5 s does even with none.
  const double held_for = now_s - pressed_at_s_[index];
  return (reads - reads_at_press_[index] >= kReadsPerPress && held_for >= kShortestPressSeconds) ||
         held_for >= kLongestHoldSeconds;
}

unsigned ButtonHold::press(unsigned bit, std::size_t reads, double now_s) {
  const int index = index_of(bit);
  // A new press cancels a release still waiting.
  held_ &= ~bit;
  reads_at_press_[index] = reads;
  pressed_at_s_[index] = now_s;
  down_ |= bit;
  return down_;
}

unsigned ButtonHold::release(unsigned bit, std::size_t reads, double now_s) {
  if (!(down_ & bit)) return down_;
  if (seen(index_of(bit), reads, now_s)) {
    down_ &= ~bit;
  } else {
    held_ |= bit;
  }
  return down_;
}

unsigned ButtonHold::update(std::size_t reads, double now_s) {
  for (const unsigned bit : {1u, 2u}) {
    if ((held_ & bit) && seen(index_of(bit), reads, now_s)) {
      held_ &= ~bit;
      down_ &= ~bit;
    }
  }
  return down_;
}

unsigned ButtonHold::clear() {
  down_ = 0;
  held_ = 0;
  return down_;
}

}  // namespace pc::hostlib
