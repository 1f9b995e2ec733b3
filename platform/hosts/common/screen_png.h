// Screenshots of the emulated screen as paletted PNG files (colour type 3):
// graphics modes at their own resolution with the palette of the moment,
// so each pixel's colour number and colour can both be read back; the text
// mode drawn in the 8x16 font at 640 x 400 in its sixteen colours. Each
// file says the shape of its pixels (the PNG pHYs chunk), so that viewers
// show every mode at 4:3 as the screen did.
#pragma once

#include <string>

#include "pc/host.h"

namespace pc::hostlib {

// Only a regular file is written (see open_output_file); false, with the
// reason in the second form, when the file cannot be made or written.
bool write_screen_png(const ScreenView& view, const std::string& path);
bool write_screen_png(const ScreenView& view, const std::string& path, std::string& reason);

}  // namespace pc::hostlib
