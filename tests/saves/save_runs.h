// The two programs that save, run whole to save under a typed name, as
// root or as a user without rights elsewhere.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "headless_run.h"

namespace savetest {

// How one program is made to save, and what it says when it cannot.
struct Saver {
  const char* program;
  const char* binary;
  const char* extension;  // added to the typed name by the program, or ""
  const char* failed;     // its failed-save message
  // The script: past the title, the save under `typed`, and a key for a
  // message.
  std::string script(const std::string& typed) const;
  std::string file(const std::string& typed) const { return typed + extension; }
};

const std::vector<Saver>& savers();

// The unprivileged user and group the permission cases run as.
inline constexpr uid_t kUser = 65534;
inline constexpr gid_t kGroup = 65534;

// Empty when binary can be run as kUser here; otherwise why not, for the
// message of a skipped case.
std::string why_not_unprivileged(const std::string& binary);

// A wrapper script in dir that runs binary as kUser with no groups, to give
// run_headless in place of the binary.
std::filesystem::path unprivileged_wrapper(const std::string& binary, const std::filesystem::path& dir);

struct NamedSignal {
  const char* name;  // as strace names it
  int number;
};

// Empty when strace can trace a program here; otherwise why not.
std::string why_no_strace();

// A wrapper in dir that runs binary under strace, which sends it the signal
// as it enters its first call of `call` (no core file is written).
std::filesystem::path signalling_wrapper(const std::string& binary, const std::filesystem::path& dir,
                                         const char* signal_name, const char* call);

// A wrapper script `name` in dir that runs binary through `launcher` (a
// command line, or "") after the shell lines `before`.
std::filesystem::path shell_wrapper(const std::string& binary, const std::filesystem::path& dir,
                                    const std::string& before, const std::string& launcher,
                                    const std::string& name = "wrapper.sh");

// The names in dir other than the harness's own script files and the
// wrappers (*.sh).
std::vector<std::string> entries(const std::filesystem::path& dir);

}  // namespace savetest
