// Writing a file's new contents over its old ones, for the saves that
// cannot replace the file with a new one.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace pc::writer::detail {

// Writes contents over the regular file `base` in the directory, which
// must still be the file `expected` describes, and cuts it to their
// length. 0, or the errno of the failure.
//
// Everything that can fail is tried before the first byte of the old
// contents changes: the file size limit, and the room on the disk (taken
// ahead). Every signal that can be held waits until the file is whole, and
// a write that fails all the same puts the earlier contents back (whatever
// their size, when the user may read them). What cannot be guarded is the
// machine stopping, or SIGKILL, in the moment of the overwrite itself: a
// reader may see the file half written then.
int save_in_place(int directory_fd, const std::string& base, std::string_view contents, const struct stat& expected);

}  // namespace pc::writer::detail
