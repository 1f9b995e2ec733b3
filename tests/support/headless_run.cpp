#include "headless_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>

namespace pc::testsupport {

RunResult run_headless(const std::string& binary, const std::string& script, const std::filesystem::path& workdir,
                       std::chrono::seconds limit) {
  static std::atomic<int> counter{0};
  const std::filesystem::path script_path =
      workdir / ("script-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".txt");
  {
    std::ofstream out(script_path, std::ios::binary);
    out << script;
  }
  const std::string absolute = std::filesystem::absolute(binary).string();
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {-1, "pipe failed"};
  const pid_t child = fork();
  if (child < 0) return {-1, "fork failed"};
  if (child == 0) {
    dup2(pipe_fds[1], 1);
    dup2(pipe_fds[1], 2);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    if (chdir(workdir.c_str()) != 0) _exit(127);
    execl(absolute.c_str(), absolute.c_str(), script_path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_fds[1]);
  RunResult result{-1, {}};
  const auto deadline = std::chrono::steady_clock::now() + limit;
  char chunk[4096];
  for (;;) {
    pollfd watch{pipe_fds[0], POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(child, SIGKILL);
      result.output += "\n[killed: took too long]\n";
      break;
    }
    const int ready = ::poll(&watch, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0) {
      if (errno == EINTR) continue;
      kill(child, SIGKILL);  // cannot watch it any longer: do not wait on it for ever
      break;
    }
    if (ready == 0) continue;
    const ssize_t got = read(pipe_fds[0], chunk, sizeof chunk);
    if (got <= 0) break;
    result.output.append(chunk, static_cast<std::size_t>(got));
  }
  close(pipe_fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) result.exit_status = 128 + WTERMSIG(status);
  return result;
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
