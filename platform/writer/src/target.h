// What a name to write resolves to: a directory and an entry in it, found
// by following links only where the kernel's protected-symlinks rule would.
#pragma once

#include <sys/stat.h>

#include <string>

namespace pc::writer::detail {

struct Target {
  Target() = default;
  ~Target();
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  int directory_fd = -1;  // the directory the entry is in (O_PATH where there is one)
  struct stat directory {};
  std::string base;  // the entry's name, never a link once resolved
  bool exists = false;
  struct stat status {};  // of the entry, when it exists
};

// Resolves path into target. 0 when it could be (the entry may not exist),
// otherwise an errno, with reason set to why in a few words.
int resolve(const std::string& path, Target& target, std::string& reason);

// Whether a link with status `link` in a directory with status
// `directory` may be followed by this process.
bool may_follow(const struct stat& directory, const struct stat& link);

}  // namespace pc::writer::detail
