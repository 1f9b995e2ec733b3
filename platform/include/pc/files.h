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

// Gives name exactly these contents: they go to a new file beside it, which
// replaces the old one only once every byte is written, flushed to disk and
// the file closed. A name that is a link replaces the file the link points
// to and keeps the link. Returns false, with the earlier file (or link) as
// it was and nothing else left behind, when any step fails or when name is
// something other than a regular file (a directory, FIFO or device).
bool replace_file(const char* name, const std::string& contents);

}  // namespace pc
