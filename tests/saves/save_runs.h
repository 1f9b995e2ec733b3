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

// The names in dir other than the harness's own script files.
std::vector<std::string> entries(const std::filesystem::path& dir);

}  // namespace savetest
