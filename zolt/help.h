// The help pager: a text file on the text screen, 22 lines a page.
#pragma once

namespace zolt {

// Pages the named file (looked up as the program's shipped files are). Long
// lines break at the first space after column 70.
void inform(const char* filename);

// The one-line report of a file that cannot be opened for reading, shared by
// the pager and the parameter files; waits for any key.
void cantfind(const char* filename);

}  // namespace zolt
