// File names between the two sides of the machine: the program holds them
// in code page 437, the host's file system in UTF-8.
#pragma once

#include <string>

namespace pc::detail {

// The host's form of a program's name: ASCII as it is, every other
// character code as the UTF-8 of its character.
std::string host_name(const char* name);

// The program's form of a host's name: each character that code page 437
// holds as that code, '?' for one it does not hold and for each byte that
// is not well-formed UTF-8.
std::string program_name(const std::string& name);

// A host path as MS-DOS matched names, without regard to case: the path
// itself where it exists; otherwise each part that does not exist as
// written is the one of its folder's entries that matches it but for the
// case of ASCII letters (the first in byte order where several do). Parts
// that match nothing are kept as written, so a new file gets the name as
// typed.
std::string matching_case(const std::string& path);

}  // namespace pc::detail
