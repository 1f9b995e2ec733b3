/*
 * Turns characters into BIOS keys and decides when they are typed. The first waiting() returns the
 * start keys and sets the time of the first change key; from then on due() gives at most one per
 * call.
 */
#include "screensaver_keys.h"

#include <cstring>

namespace pc::hostlib {

std::vector<DosKey> typed_keys(const char* text) {
  std::vector<DosKey> keys;
  for (const char* c = text ? text : ""; *c; ++c) {
    std::optional<DosKey> key;
    if (*c == '\r') {
      key = bios_key(PcKey::Enter, {});
    } else if (const auto typed = key_for_character(static_cast<unsigned char>(*c))) {
      key = bios_key(typed->key, KeyModifiers{.shift = typed->shift});
    }
    if (key) keys.push_back(*key);
  }
  return keys;
}

std::vector<DosKey> ScreensaverKeys::waiting(double now_s) {
  if (started_) return due(now_s);
  started_ = true;
  next_change_s_ = now_s + saver_.change_seconds;
  return typed_keys(saver_.start_keys);
}

std::vector<DosKey> ScreensaverKeys::due(double now_s) {
  if (!started_) return {};
  const std::size_t count = saver_.change_keys ? std::strlen(saver_.change_keys) : 0;
  // An empty list returns here, before the modulo below could divide by zero. With two change keys
  // the turns go 0, 1, 0.
  if (count == 0 || saver_.change_seconds <= 0 || now_s < next_change_s_) return {};
  // A host that was held up a long time types one key, not all it missed.
  next_change_s_ = now_s + saver_.change_seconds;
  const char key[] = {saver_.change_keys[next_key_ % count], '\0'};
  ++next_key_;
  return typed_keys(key);
}

}  // namespace pc::hostlib
