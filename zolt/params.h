// The parameter file on disk, the prompt for its name, and the parameter
// screen. All of them run in text mode.
#pragma once

namespace zolt {

// Where readparams looks for its file.
enum class Source {
  Typed,    // as named, relative to the current directory
  Shipped,  // the current directory, then the files shipped with the program
};

// Reads the ten values from the named file into the globals. A missing
// file is reported on one line and a key awaited; nothing changes then.
void readparams(const char* filename, Source source = Source::Typed);
// Writes the ten values to the named file, creating or replacing it.
void writeparams(const char* filename);
// Goes to text mode and asks for a file name; returns it (the buffer lives
// for the whole run).
const char* pickaname();
// Shows the parameters until Enter is pressed; other keys act at once.
void showparams();

}  // namespace zolt
