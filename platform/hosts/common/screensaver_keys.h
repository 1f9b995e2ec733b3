// The keys a screensaver's host types for a program nobody watches at the
// keyboard: the program's start keys at once (past its title or help
// screen), then one of its change keys in turn every so often, so that the
// picture changes by itself. The program itself is as it always is.
#pragma once

#include <cstddef>
#include <vector>

#include "dos_keyboard.h"
#include "pc/program.h"

namespace pc::hostlib {

class ScreensaverKeys {
 public:
  explicit ScreensaverKeys(const Screensaver& saver) : saver_(saver) {}

  // The keys due at now_s, in order; empty most of the time.
  std::vector<DosKey> due(double now_s);

 private:
  Screensaver saver_;
  bool started_ = false;
  double next_change_s_ = 0;
  std::size_t next_key_ = 0;
};

// A key as a user typing the character would give it: Enter for '\r',
// printable characters from the US layout; nothing for others.
std::vector<DosKey> typed_keys(const char* text);

}  // namespace pc::hostlib
