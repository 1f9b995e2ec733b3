// Files a host writes by name (dumps, screenshots, recordings, logs): only
// a regular file is created or overwritten. A FIFO, a device or a directory
// of that name is refused without waiting on it, as a program's own files
// are.
#pragma once

#include <cstdio>
#include <string>

namespace pc::hostlib {

inline constexpr char kNotRegularFile[] = "not a regular file";

// Opens path for writing ("wb"), emptied or newly made. Null, with the
// reason (kNotRegularFile, or the system's), when it cannot be.
std::FILE* open_output_file(const std::string& path, std::string& reason);

}  // namespace pc::hostlib
