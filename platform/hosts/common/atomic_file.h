// Writing a small file of the host's own (kept settings) so that it is
// either the old one or the whole new one, never half of each, even when
// the process or the machine stops in the middle.
#pragma once

#include <string>

namespace pc::hostlib {

// Writes text to path through a temporary file beside it, flushed to the
// disk and renamed over it; makes the missing directories on the way.
// False, with the reason, when it could not (the old file then stays).
bool write_file_atomically(const std::string& path, const std::string& text, std::string& error);

}  // namespace pc::hostlib
