// The one way tests run another program: a child process in a directory of
// the test's choosing, its standard output and error read through one pipe,
// killed when it outlives its time limit so that a hung program fails its
// test instead of stalling the run.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace pc::testsupport {

struct RunResult {
  int exit_status;     // the program's status; 128 + signal when killed; -1 when it could not start
  std::string output;  // everything it wrote to stdout and stderr
};

// Longer than any program run of the tests takes on a loaded machine.
inline constexpr std::chrono::seconds kChildTimeLimit{120};

class ChildProcess {
 public:
  // Starts argv[0] (a path) with its arguments in workdir.
  ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& workdir);
  ~ChildProcess();  // kills and reaps a child still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // False once the child has ended (its status is then kept for finish).
  bool running();
  void signal(int number) const;
  // Reads the child's output until it ends, killing it when the time limit
  // runs out (the output then says so), and returns how it ended.
  RunResult finish(std::chrono::milliseconds limit = kChildTimeLimit);

 private:
  pid_t pid_ = -1;
  int output_fd_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  std::string output_;
};

// Runs argv in workdir to its end: ChildProcess, then finish.
RunResult run_command(const std::vector<std::string>& argv, const std::filesystem::path& workdir,
                      std::chrono::milliseconds limit = kChildTimeLimit);

}  // namespace pc::testsupport
