// Reading a small file the user keeps (the settings, user-dirs.dirs) without
// trusting what the name stands for: only a regular file is read, opened
// without waiting (a FIFO in its place cannot hold the program up) and
// never more than a bound (a link to /dev/zero or a huge file cannot fill
// the memory).
#pragma once

#include <cstddef>
#include <string>

namespace pc::hostlib {

enum class SmallFileRead {
  read,     // text holds the file
  missing,  // no such file (or no such folder on the way)
  refused,  // why says what is wrong, in a few words: "is a folder", ...
};

SmallFileRead read_small_file(const std::string& path, std::size_t max_bytes, std::string& text, std::string& why);

}  // namespace pc::hostlib
