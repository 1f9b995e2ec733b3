// A panel's map as text: the four lines of a parameter file (degree, then
// c, k and q as pairs of reals).
#pragma once

#include <iosfwd>

#include "rcomplex.h"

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

// Writes the four lines in the stream's format (general, 6 significant
// digits by default).
std::ostream& operator<<(std::ostream& s, const Julia& j);
// Reads a record into j and restarts it with the grid-sized pixel table.
// A record whose degree is out of range changes nothing, does not restart j
// and sets the stream's failbit.
std::istream& operator>>(std::istream& s, Julia& j);
