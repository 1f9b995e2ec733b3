// The keys a screensaver's host types for a program nobody watches at the
// keyboard: the program's start keys when it first waits for a key (its
// title or help screen; a key typed earlier could be read and dropped by
// its start-up), then one of its change keys in turn every so often, so
// that the picture changes by itself. The program itself is as it always is.
#pragma once

#include <cstddef>
#include <vector>

#include "dos_keyboard.h"
#include "pc/program.h"

namespace pc::hostlib {

class ScreensaverKeys {
 public:
  explicit ScreensaverKeys(const Screensaver& saver) : saver_(saver) {}

  // The program waits for a key at now_s: the start keys the first time,
  // and then whatever due() gives.
  std::vector<DosKey> waiting(double now_s);
  // The change key due at now_s, if one is; none before the start keys.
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
