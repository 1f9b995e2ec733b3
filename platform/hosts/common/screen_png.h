// Screenshots of the emulated screen as paletted PNG files (colour type 3):
// graphics modes at their own resolution with the palette of the moment,
// so each pixel's colour number and colour can both be read back; the text
// mode drawn in the 8x16 font at 640 x 400 in its sixteen colours. Each
// file says the shape of its pixels (the PNG pHYs chunk), so that viewers
// show every mode at 4:3 as the screen did.
#pragma once

#include <cstdio>
#include <string>

#include "pc/host.h"

namespace pc::hostlib {

// Written whole or not at all, by the file writer's rules (see
// output_file.h); false, with the reason in the second form, when the file
// cannot be made or written.
bool write_screen_png(const ScreenView& view, const std::string& path);
bool write_screen_png(const ScreenView& view, const std::string& path, std::string& reason);
// The picture into a stream, which stays open.
bool write_screen_png(const ScreenView& view, std::FILE* file, std::string& reason);

}  // namespace pc::hostlib
