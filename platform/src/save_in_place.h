// Writing a file's new contents over its old ones, for the saves that
// cannot replace the file with a new one.
#pragma once

#include <sys/stat.h>

#include <string>

namespace pc::detail {

// Writes contents over the regular file at path, which must still be the
// file `expected` describes, and cuts it to their length. This is not
// atomic: a reader may see the file half written, and a machine that
// stops in the middle leaves it so. A write that fails part way puts the
// earlier contents back where it can (a file of up to a megabyte that the
// user may also read).
bool save_in_place(const std::string& path, const std::string& contents, const struct stat& expected);

}  // namespace pc::detail
