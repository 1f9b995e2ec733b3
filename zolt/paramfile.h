// The parameter file on disk, without the messages: reading it into the
// globals and writing them to it.
#pragma once

namespace zolt {

// Where a parameter file is looked for.
enum class Source {
  Typed,    // as named, relative to the current directory
  Shipped,  // the current directory, then the files shipped with the program
};

// Reads the values of the named file into the globals, as far as they go.
// False, with nothing changed, when it is not a regular file that opens.
bool readparamfile(const char* filename, Source source);

// Writes the ten values to the named file, replacing it whole. False when
// it cannot be written; an earlier file of that name is then kept as it was.
bool writeparamfile(const char* filename);

}  // namespace zolt
