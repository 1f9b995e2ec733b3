/*
 * Forks a child whose standard output and error share one pipe, and gathers what it writes until
 * the pipe ends or the time is up. The constructor starts it, finish drains and reaps it, and the
 * destructor kills and reaps a child nobody finished. reaped_ ties these together: once waitpid
 * has collected the child, its status stays in status_ and it is not waited for again.
 */
#include "child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pc::testsupport {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& workdir) {
  if (argv.empty()) return;
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return;
  pid_ = fork();
  if (pid_ < 0) {
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    return;
  }
  if (pid_ == 0) {
    dup2(pipe_fds[1], 1);
    dup2(pipe_fds[1], 2);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    // 127 is what a shell gives for a command it cannot find. _exit skips the exit handlers and
    // stdio buffers copied from the parent, which would otherwise run or be written twice.
    if (chdir(workdir.c_str()) != 0) _exit(127);
    execv(args[0], args.data());
    _exit(127);
  }
  // While the parent held this write end open, read would never see the end of the output.
  close(pipe_fds[1]);
  output_fd_ = pipe_fds[0];
}

ChildProcess::~ChildProcess() {
  if (started() && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (output_fd_ >= 0) close(output_fd_);
}

bool ChildProcess::running() {
  if (!started() || reaped_) return false;
  if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

void ChildProcess::signal(int number) const {
  if (started()) kill(pid_, number);
}

RunResult ChildProcess::finish(std::chrono::milliseconds limit) {
  if (!started()) return {-1, "could not start"};
  const auto deadline = std::chrono::steady_clock::now() + limit;
  char chunk[4096];
  while (output_fd_ >= 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid_, SIGKILL);
      output_ += "\n[killed: took too long]\n";
      break;
    }
    pollfd watch{output_fd_, POLLIN, 0};
    // Waits a second at most, which also keeps the value within int; a timeout loops back to work
    // out the time left again.
    const int ready = ::poll(&watch, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0) {
      if (errno == EINTR) continue;
      kill(pid_, SIGKILL);  // cannot watch it any longer: do not wait on it for ever
      break;
    }
    if (ready == 0) continue;
    const ssize_t got = read(output_fd_, chunk, sizeof chunk);
    // 0 means that every copy of the write end is closed, including those inherited by the child's
    // own children.
    if (got <= 0) break;
    output_.append(chunk, static_cast<std::size_t>(got));
  }
  if (output_fd_ >= 0) close(output_fd_);
  output_fd_ = -1;
  if (!reaped_) {
    waitpid(pid_, &status_, 0);
    reaped_ = true;
  }
  RunResult result{-1, output_};
  // A child killed at the limit gives 128 + 9 = 137.
  if (WIFEXITED(status_)) result.exit_status = WEXITSTATUS(status_);
  else if (WIFSIGNALED(status_)) result.exit_status = 128 + WTERMSIG(status_);
  return result;
}

RunResult run_command(const std::vector<std::string>& argv, const std::filesystem::path& workdir,
                      std::chrono::milliseconds limit) {
  ChildProcess child(argv, workdir);
  return child.finish(limit);
}

}  // namespace pc::testsupport
