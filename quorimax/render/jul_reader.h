// Reading a saved set for the renderer with the explorer's own reader and
// its checks: the same messages for the files it refuses.
#pragma once

#include <string>

#include "julia_stream.h"

namespace quorimax::render {

struct JulRead {
  JuliaParams map;
  std::string error;  // empty when the file was taken
};

JulRead Read_jul_file(const std::string& path);

}  // namespace quorimax::render
