// A panel's map as text: the four lines of a parameter file (degree, then
// c, k and q as pairs of reals).
#pragma once

#include <iosfwd>
#include <string>

#include "rcomplex.h"

namespace quorimax {

class Julia;

// What a parameter file holds.
struct JuliaParams {
  int degree;
  Complex c;
  Complex k;
  Complex q;
};

JuliaParams Params_of(const Julia& j);

// Reads degree, c.re, c.im, k.re, k.im, q.re, q.im as whitespace-separated
// numbers into p. A field that cannot be read keeps its value in p, and so
// does every field after it. Returns false when the degree found is not 2, 3
// or 4: such a record must not reach a panel.
bool Read_params(std::istream& s, JuliaParams& p);

// Gives j the record's map and restarts it with the grid-sized pixel table.
void Apply_params(Julia& j, const JuliaParams& p);

// The four lines of a parameter file for p, in the default stream format.
std::string Params_text(const JuliaParams& p);

// Whether every parameter is a finite number: only such a record can be
// read back from a file.
bool Params_finite(const JuliaParams& p);

// A parameter file's name, read into p. Only a regular file counts, and
// opening one never waits.
enum class LoadResult { Missing, Unreadable, BadDegree, Loaded };
LoadResult Load_params_file(const char* filename, JuliaParams& p);

// Replaces the named file with p's four lines, or leaves an earlier file as
// it was when the file cannot be written or p is not finite.
enum class SaveResult { NotFinite, Failed, Saved };
SaveResult Save_params_file(const char* filename, const JuliaParams& p);

// Writes the four lines in the stream's format (general, 6 significant
// digits by default).
std::ostream& operator<<(std::ostream& s, const Julia& j);
// Reads a record into j and restarts it with the grid-sized pixel table.
// A record whose degree is out of range changes nothing, does not restart j
// and sets the stream's failbit.
std::istream& operator>>(std::istream& s, Julia& j);

}  // namespace quorimax
