// PrintScreen and Ctrl+F5: the screen as a PNG file in the current
// directory, named after the program and the time, never over another.
#pragma once

#include <string>

namespace pc::sdl {

// Writes the screenshot; returns what the title says about it.
std::string take_screenshot(const std::string& program_name);

}  // namespace pc::sdl
