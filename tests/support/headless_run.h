// The scenario harness of whole-program tests: a program's headless build
// run on a script in a fresh directory holding the files it is given, and
// what it wrote read back. Every directory it makes is removed when the
// object owning it goes (see TempDir for keeping one of a failed test).
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "dump_reading.h"
#include "temp_dir.h"

namespace pc::testsupport {

// Writes the script into workdir and runs `binary SCRIPT` there as a child
// process (child_process.h), killed when it outlives the time limit, and
// kept to workdir (confined_run.h).
RunResult run_headless(const std::string& binary, const std::string& script, const std::filesystem::path& workdir,
                       std::chrono::milliseconds limit = kChildTimeLimit);

// Files put in a run's directory before it starts: name, then contents.
using Files = std::vector<std::pair<std::string, std::string>>;

// One run of a headless build, done when constructed.
class Scenario {
 public:
  Scenario(const std::string& name, const std::string& binary, const std::string& script, const Files& files = {});

 private:
  TempDir directory_;  // first: it outlives the members that name it

 public:
  const std::filesystem::path dir;  // where the program ran
  const RunResult result;

  IndexedImage png(const std::string& name) const { return read_png(dir / name); }
  std::vector<std::string> text(const std::string& name) const { return read_text_dump(dir / name); }
  std::string file(const std::string& name) const { return read_file(dir / name); }
  bool has(const std::string& name) const { return std::filesystem::exists(dir / name); }
};

// A copy of a program in a directory of its own, with none of its shipped
// files beside it.
class LoneBinary {
 public:
  LoneBinary(const std::string& name, const std::string& binary);
  const std::string& path() const { return path_; }

 private:
  TempDir directory_;
  std::string path_;
};

}  // namespace pc::testsupport
