#include "headless_run.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>

#include "confined_run.h"

namespace pc::testsupport {

namespace {

// With PC_SCENARIO_CORPUS=DIR, every run of a headless program is first
// kept as DIR/NAME: `cmd` (the program's file name, then the script's) and
// `in/`, the directory as the program finds it, script included. Replaying
// the corpus with two builds (tests/replay_corpus.sh) shows whether a
// change altered what the programs do. Files other than regular ones and
// directories (a FIFO a test made) are left out.
void keep_in_corpus(const std::string& binary, const std::filesystem::path& script,
                    const std::filesystem::path& workdir) {
  const char* corpus = std::getenv("PC_SCENARIO_CORPUS");
  const std::string program = std::filesystem::path(binary).filename().string();
  if (corpus == nullptr || *corpus == '\0' || !program.ends_with("-headless")) return;
  namespace fs = std::filesystem;
  // Named after the script; a process id can come again in a long run.
  const std::string name = script.stem().string().substr(std::string("script-").size());
  std::error_code error;
  fs::create_directories(corpus, error);
  fs::path kept = fs::path(corpus) / name;
  for (int again = 1; !fs::create_directory(kept, error) && !error; ++again)
    kept = fs::path(corpus) / (name + "." + std::to_string(again));
  if (error) return;
  fs::create_directory(kept / "in", error);
  for (auto it = fs::recursive_directory_iterator(workdir, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    const fs::path to = kept / "in" / fs::relative(it->path(), workdir);
    if (it->is_directory()) fs::create_directories(to, error);
    else if (it->is_regular_file()) fs::copy_file(it->path(), to, fs::copy_options::overwrite_existing, error);
  }
  std::ofstream(kept / "cmd") << program << "\n" << script.filename().string() << "\n";
}

}  // namespace

RunResult run_headless(const std::string& binary, const std::string& script, const std::filesystem::path& workdir,
                       std::chrono::milliseconds limit) {
  static std::atomic<int> counter{0};
  const std::filesystem::path script_path =
      workdir / ("script-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".txt");
  {
    std::ofstream out(script_path, std::ios::binary);
    out << script;
  }
  keep_in_corpus(binary, script_path, workdir);
  // The script by its name in the directory the program runs in, as the
  // corpus replays it: a program run as another user reaches it from there
  // even when the directories above are private (a TMPDIR of mode 0700).
  return run_command(confined({std::filesystem::absolute(binary).string(), script_path.filename().string()}, workdir),
                     workdir, limit);
}

namespace {

RunResult run_among(const std::string& binary, const std::string& script, const Files& files,
                    const std::filesystem::path& workdir) {
  for (const auto& [name, contents] : files) {
    std::ofstream out(workdir / name, std::ios::binary);
    out << contents;
  }
  return run_headless(binary, script, workdir);
}

}  // namespace

Scenario::Scenario(const std::string& name, const std::string& binary, const std::string& script, const Files& files)
    : directory_(name), dir(directory_.path()), result(run_among(binary, script, files, dir)) {}

LoneBinary::LoneBinary(const std::string& name, const std::string& binary)
    : directory_(name), path_((directory_ / std::filesystem::path(binary).filename().string()).string()) {
  std::filesystem::copy_file(binary, path_);
}

}  // namespace pc::testsupport
