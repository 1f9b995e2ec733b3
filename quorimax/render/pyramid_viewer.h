// The small page written beside a pyramid's .dzi: it views the pyramid from
// any static server, without anything to fetch but the tiles.
#pragma once

#include <string>

namespace quorimax::render {

// name is a pyramid's (pyramid_name): plain characters only.
std::string pyramid_viewer_html(const std::string& name, int width, int height);

}  // namespace quorimax::render
