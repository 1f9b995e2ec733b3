/*
 * Builds the renderer's command line, runs it as a child process in a given directory, and
 * provides the scratch directory whose files tests write and list.
 */
#include "render_run.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace rendertest {

Run render(const std::filesystem::path& dir, const std::vector<std::string>& args, const std::string& shell_prefix) {
  RunOptions options;
  options.shell_prefix = shell_prefix;
  return render(dir, args, options);
}

// The shell gets the command as separate words: the first becomes $0, the rest "$@", so arguments
// need no quoting. The prefix must end its own command, as "ulimit -f 8;" does; exec then keeps
// its limits.
Run render(const std::filesystem::path& dir, const std::vector<std::string>& args, const RunOptions& options) {
  std::vector<std::string> argv;
  if (!options.shell_prefix.empty()) argv = {"/bin/sh", "-c", options.shell_prefix + " exec \"$0\" \"$@\""};
  argv.insert(argv.end(), options.launcher.begin(), options.launcher.end());
  argv.push_back(options.binary);
  argv.insert(argv.end(), args.begin(), args.end());
  const pc::testsupport::RunResult result = pc::testsupport::run_command(argv, dir, options.limit);
  return {result.exit_status, result.output};
}

// owner is declared before path, so it exists when path is read from it.
TempDir::TempDir(const std::string& name) : owner("render_" + name), path(owner.path()) {}

// Directory iteration has no set order, hence the sort; subdirectories are named but not entered.
std::vector<std::string> TempDir::files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::filesystem::path TempDir::write(const std::string& name, const std::string& text) const {
  const std::filesystem::path p = path / name;
  std::FILE* f = std::fopen(p.c_str(), "wb");
  if (f == nullptr) throw std::runtime_error("cannot write " + p.string());
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  return p;
}

}  // namespace rendertest
