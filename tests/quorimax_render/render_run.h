// Running quorimax-render as a user does, and reading what it wrote.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "dump_reading.h"
#include "temp_dir.h"

namespace rendertest {

struct Run {
  int status;          // exit status, 128 + signal when killed
  std::string output;  // stderr and stdout
};

// How a run is made: all optional.
struct RunOptions {
  std::string shell_prefix;              // run by sh first, such as "ulimit -f 8;"
  std::vector<std::string> launcher;     // a command (a path, its arguments) the renderer is run by
  std::string binary = QUORIMAX_RENDER;
  std::chrono::milliseconds limit = pc::testsupport::kChildTimeLimit;  // a run that outlasts it is killed
};

// Runs the renderer in dir with the arguments; with a shell prefix (such as
// "ulimit -f 8;") the command goes through sh.
Run render(const std::filesystem::path& dir, const std::vector<std::string>& args, const RunOptions& options);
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

using pc::testsupport::Picture;
using pc::testsupport::read_picture;

}  // namespace rendertest
