// The rest of the machine a program calls on: speaker, clocks, the run-time
// library's random generator, shipped files and program termination.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace pc {

// PC speaker. As with the timer chip, frequencies of 18 Hz and below leave
// the speaker as it was.
void sound(unsigned frequency_hz);
void nosound();

// Calendar time in seconds (the host's, or a fixed date on the headless
// machine) and milliseconds since the program started.
long time_of_day();
std::uint32_t millis();

// The run-time library's generator: 15-bit values, 0 .. 32767.
inline constexpr int RAND_MAX15 = 32767;
void srand15(unsigned seed);
int rand15();

// Opens a file shipped with the program (help texts, default parameters)
// for reading (mode "r"): the current directory first, then beside the
// executable, then the installed data directory. Only regular files count
// (see open_regular_file in files.h). Returns null when none opens.
std::FILE* open_shipped_file(const char* name, const char* mode);

// Ends the program with an exit status, from anywhere: the host is shut
// down cleanly first.
[[noreturn]] void exit(int status);

}  // namespace pc
