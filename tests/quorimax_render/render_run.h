// Running quorimax-render as a user does, and reading what it wrote.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace rendertest {

struct Run {
  int status;          // exit status, 128 + signal when killed
  std::string output;  // stderr and stdout
};

// Runs the renderer in dir with the arguments; with a shell prefix (such as
// "ulimit -f 8;") the command goes through sh.
Run render(const std::filesystem::path& dir, const std::vector<std::string>& args,
           const std::string& shell_prefix = "");

// A fresh directory that removes itself with everything in it.
struct TempDir {
  explicit TempDir(const std::string& name);
  pc::testsupport::TempDir owner;
  const std::filesystem::path path;
  // Names of the files in it, sorted.
  std::vector<std::string> files() const;
  std::filesystem::path write(const std::string& name, const std::string& text) const;
};

// Any PNG as 16-bit channel values: grey or RGB, or palette indices.
struct Picture {
  int width = 0, height = 0, channels = 0, bit_depth = 0, colour_type = -1;
  std::vector<unsigned> values;  // width x height x channels
  unsigned at(int x, int y, int c = 0) const { return values[(static_cast<std::size_t>(y) * width + x) * channels + c]; }
  bool lit(int x, int y) const {
    for (int c = 0; c < channels; ++c)
      if (at(x, y, c) != 0) return true;
    return false;
  }
};
Picture read_picture(const std::filesystem::path& path);

}  // namespace rendertest
