// Files a program names on the host's disk. Reading opens regular files
// only, and never waits: a FIFO, a device or a directory of the typed name
// is as good as missing. Writing replaces a file whole or not at all.
//
// A program's names are in code page 437, as it types and shows them; the
// *_user_file calls take and give names so and turn them into the host's
// UTF-8 and back. open_regular_file and replace_file take the host's own
// paths (a command line's, the executable's directory).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace pc {

// open_regular_file and replace_file for a name in code page 437, found
// without regard to the case of its letters where no file has the name as
// written (a new file keeps it as written).
std::FILE* open_user_file(const char* name);
bool save_user_file(const char* name, const std::string& contents);

// The names, in code page 437, of what the current directory holds other
// than directories, in the directory's order. A character of a name that
// code page 437 does not have is shown as '?'.
std::vector<std::string> list_user_files();

// Opens name for reading as a text stream if it is a regular file (links
// followed); null otherwise, or when it cannot be opened.
std::FILE* open_regular_file(const char* name);

// Gives name exactly these contents, by the rules every file written by
// name follows: a new file beside it, which takes the old one's mode,
// owner, group, access control lists and extended attributes and replaces
// it only once every byte is written and flushed to disk; a save killed by
// SIGTERM, SIGINT or SIGHUP leaves no new file behind, and the next save of
// a name removes what one killed outright left. A name that is a link
// replaces the file the link points to and keeps the link, unless the link
// is another user's in a shared sticky directory (the kernel's
// protected-symlinks rule), which is refused. A file with other hard
// links, one whose owner, group or attributes the user cannot give a new
// file, or one in a directory the user may not write is written over where
// it is instead, only once the new contents are whole, with the old
// contents put back if that fails. Returns false, with the earlier file
// (or link) as it was and nothing else left behind, when any step fails
// (a file size limit included), when the user could not write the file
// itself (a file no one may write counts so for root too), or when name is
// something other than a regular file (a directory, FIFO or device).
bool replace_file(const char* name, const std::string& contents);

}  // namespace pc
