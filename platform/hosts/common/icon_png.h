// A PNG icon read as 8-bit RGBA, for the window's icon.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc::hostlib {

struct IconImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, rows top to bottom
};

// False when the file is missing or no PNG; nothing is said, the window
// then keeps the desktop's own icon.
bool read_icon_png(const std::string& path, IconImage& icon);

}  // namespace pc::hostlib
