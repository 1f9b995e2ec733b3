// Reading a saved set for the renderer with the explorer's own reader and
// its checks: the same messages for the files it refuses. It is opened as
// the explorer opens one (a regular file only, never waited on).
#pragma once

#include <string>

#include "julia_stream.h"

namespace quorimax::render {

struct JulRead {
  JuliaParams map;
  std::string error;  // empty when the file was taken
};

// Reads at most 64 KiB: a larger file is refused.
JulRead read_jul_file(const std::string& path);

}  // namespace quorimax::render
