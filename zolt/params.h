// The parameter file on disk, the prompt for its name, and the parameter
// screen. All of them run in text mode.
#pragma once

#include "paramfile.h"

namespace zolt {

// Reads the ten values from the named file into the globals. A file that
// is missing or not a regular file is reported on one line and a key
// awaited; nothing changes then.
void readparams(const char* filename, Source source = Source::Typed);
// Writes the ten values to the named file, creating or replacing it; a
// failure is reported and a key awaited, and leaves any earlier file.
void writeparams(const char* filename);
// Goes to text mode and asks for a file name; returns it (the buffer lives
// for the whole run).
const char* pickaname();
// Shows the parameters until Enter is pressed; other keys act at once.
void showparams();

}  // namespace zolt
