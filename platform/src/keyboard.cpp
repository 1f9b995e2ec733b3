// The keyboard buffer, as the BIOS kept it: a character code, or a zero
// followed by the scan code for an extended key.
#include "machine.h"
#include "pc/console.h"

namespace pc {

using detail::machine;

void push_key(int character, int scan_code) {
  if (character != 0) {
    machine.keys.push_back(static_cast<std::uint8_t>(character));
  } else {
    machine.keys.push_back(0);
    machine.keys.push_back(static_cast<std::uint8_t>(scan_code));
  }
}

int kbhit() {
  detail::poll_host();
  return machine.keys.empty() ? 0 : 1;
}

int getch() {
  detail::wait_for_key();
  const int key = machine.keys.front();
  machine.keys.pop_front();
  return key;
}

}  // namespace pc
