// PrintScreen and Ctrl+F5: the screen as a PNG file in the captures'
// folder, named after the program and the time, never over another.
#pragma once

#include <string>

namespace pc::sdl {

// Writes the screenshot into directory (made when it is missing); returns
// what the title says about it, naming the file with its folder.
std::string take_screenshot(const std::string& program_name, const std::string& directory);

}  // namespace pc::sdl
