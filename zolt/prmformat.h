// The parameter file's text: ten numbers separated by blanks, in the order
// alpha beta flavor lox hix loy hiy h maxiteration steptype.
#pragma once

#include <string>

namespace zolt {

inline constexpr int PARAMCOUNT = 10;

// Reads the values from text into the globals, in order, as a scanf of
// "%lf %lf %d %lf %lf %lf %lf %lf %d %d" would: any white space separates,
// doubles take any decimal, exponent, hexadecimal, inf or nan notation, and
// reading stops at the first field that does not match. The fields read are
// replaced; the rest keep their values. Returns how many were read. Integers
// beyond 16 bits are held at the nearest 16-bit value.
int scanparams(const char* text);

// The ten values as the file holds them (six decimals, no line break).
std::string formatparams();

}  // namespace zolt
