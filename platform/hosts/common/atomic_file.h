// Writing a small file of the host's own (kept settings) by the one file
// writer's rules (pc_writer/file_writer.h): either the old file or the
// whole new one, never half of each; its mode, owner, links and attributes
// kept; no temporary file left behind.
#pragma once

#include <string>

namespace pc::hostlib {

// Writes text to path, making the missing directories on the way. False,
// with "PATH: reason", when it could not (the old file then stays).
bool write_file_atomically(const std::string& path, const std::string& text, std::string& error);

}  // namespace pc::hostlib
