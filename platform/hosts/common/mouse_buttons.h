// The emulated mouse's buttons as a host's pointer drives them: presses
// and releases go through a ButtonHold, and what it reports goes to the
// machine.
#pragma once

#include "button_hold.h"

namespace pc::hostlib {

class MouseButtons {
 public:
  // bit 0 left, bit 1 right.
  void press(unsigned bit, double now_s);
  void release(unsigned bit, double now_s);
  // Releases held back for a program that had not read the buttons yet go
  // up once it has.
  void release_held(double now_s);
  // The window or page lost the focus: nothing is held down any more.
  void clear();
  bool holding() const { return hold_.holding(); }

 private:
  void report(unsigned before, unsigned after);

  ButtonHold hold_;
};

}  // namespace pc::hostlib
