// Files a program names on the host's disk. Reading opens regular files
// only, and never waits: a FIFO, a device or a directory of the typed name
// is as good as missing. Writing replaces a file whole or not at all.
#pragma once

#include <cstdio>
#include <string>

namespace pc {

// Opens name for reading as a text stream if it is a regular file (links
// followed); null otherwise, or when it cannot be opened.
std::FILE* open_regular_file(const char* name);

// Gives name exactly these contents. They go to a new file beside it,
// which takes the old one's mode, owner and group and replaces it only once
// every byte is written and flushed to disk; a save killed by SIGTERM,
// SIGINT or SIGHUP leaves no new file behind, and the next save of a name
// removes what one killed outright left. A name that is a link replaces
// the file the link points to and keeps the link. A file with other hard
// links, one whose owner or group the user cannot give a new file, or one
// in a directory the user may not write is written over where it is
// instead, which is not atomic. Returns false, with the earlier file (or
// link) as it was and nothing else left behind, when any step fails, when
// the user could not write the file itself (a file no one may write counts
// so for root too), or when name is something other than a regular file
// (a directory, FIFO or device).
bool replace_file(const char* name, const std::string& contents);

}  // namespace pc
