/*
 * Sends pointer presses and releases through a hold, together with the machine's count of mouse
 * reads, and passes the resulting button set on only when it has changed.
 */
#include "mouse_buttons.h"

#include "pc/host.h"

namespace pc::hostlib {

void MouseButtons::report(unsigned before, unsigned after) {
  if (after != before) set_mouse_buttons(after);
}

void MouseButtons::press(unsigned bit, double now_s) {
  // Taken in its own statement, since the call below changes the hold and arguments have no fixed
  // order of evaluation.
  const unsigned before = hold_.buttons();
  report(before, hold_.press(bit, mouse_reads(), now_s));
}

void MouseButtons::release(unsigned bit, double now_s) {
  const unsigned before = hold_.buttons();
  report(before, hold_.release(bit, mouse_reads(), now_s));
}

void MouseButtons::release_held(double now_s) {
  if (!hold_.holding()) return;
  const unsigned before = hold_.buttons();
  report(before, hold_.update(mouse_reads(), now_s));
}

void MouseButtons::clear() {
  if (hold_.buttons()) set_mouse_buttons(hold_.clear());
}

}  // namespace pc::hostlib
