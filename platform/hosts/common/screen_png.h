// Screenshots of the emulated screen as paletted PNG files (colour type 3):
// graphics modes at their own resolution with the palette of the moment,
// so each pixel's colour number and colour can both be read back; the text
// mode drawn in the 8x16 font at 640 x 400 in its sixteen colours. Each
// file says the shape of its pixels (the PNG pHYs chunk), so that viewers
// show every mode at 4:3 as the screen did.
#pragma once

#include <cstdio>
#include <functional>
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

// A screenshot whose name is taken exclusively, as two windows saving in
// the same second need: written as path, or, where another file has that
// name by the time it is opened or complete, as next_name()'s in the same
// folder. "saved PATH" or "could not write PATH: reason", for the title.
std::string save_screenshot(const ScreenView& view, const std::string& path,
                            const std::function<std::string()>& next_name);

}  // namespace pc::hostlib
