// What a pyramid's options ask for together, and what they cannot.
#pragma once

#include <string>

#include "render_options.h"

namespace quorimax::render {

// The message that refuses the options, or empty; a pyramid's point is
// one pixel unless --point-size says otherwise.
std::string check_pyramid_options(RenderOptions& options);

}  // namespace quorimax::render
