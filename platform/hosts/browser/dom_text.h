// Text the page's name field took (a phone's own keyboard types there), as
// the keys a PC keyboard typed it with.
#pragma once

#include <string_view>
#include <vector>

#include "dos_keyboard.h"

namespace pc::browser {

// Each printable character of the UTF-8 text that code page 437 has, in
// order; the others are dropped.
std::vector<hostlib::DosKey> text_keys(std::string_view text);

}  // namespace pc::browser
