// A replaced file's extended attributes, its access control lists among
// them (system.posix_acl_access), given to the new file that takes its
// place.
#pragma once

#include <string>

namespace pc::writer::detail {

// Gives `to` exactly the attributes of the file `base` in the directory
// (opened as `from`, or -1 when it could not be opened), bar `ignored`;
// false when one could not be read or set (the user may not set it, or the
// file system keeps none), when the save should rather write in place.
bool copy_attributes(int directory_fd, const std::string& base, int from, int to, const char* ignored);

}  // namespace pc::writer::detail
