// The text-screen services of the explorer: the help pager and the listing
// of parameter files shown before the file-name prompt.
#pragma once

#include <string>
#include <vector>

namespace quorimax {

// Pages a plain text file on the text console, 23 lines at a time, wrapping
// at 80 columns. q, Q or Esc at a page end stops reading.
void inform(const char* filename);

// The names in the current directory that end in ext, sorted.
std::vector<std::string> matching_names(const char* ext);

// Lists the names ending in ext, several to a line, a screenful at a time
// with a prompt between screens.
void list_files(const char* ext);

}  // namespace quorimax
