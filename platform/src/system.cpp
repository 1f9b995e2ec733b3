// Speaker, clocks, the run-time library's random generator, shipped files
// and the end of the program.
#include <unistd.h>

#include <climits>
#include <string>

#include "file_names.h"
#include "machine.h"
#include "pc/files.h"
#include "pc/system.h"

namespace pc {

using detail::machine;

void sound(unsigned frequency_hz) {
  // The timer chip cannot divide its 1.19 MHz clock down to 18 Hz or
  // less, so such requests change nothing.
  if (frequency_hz <= 18 || frequency_hz == machine.speaker_hz) return;
  machine.speaker_hz = frequency_hz;
  if (machine.host) machine.host->speaker(frequency_hz);
}

void nosound() {
  if (machine.speaker_hz == 0) return;
  machine.speaker_hz = 0;
  if (machine.host) machine.host->speaker(0);
}

long time_of_day() { return machine.host ? machine.host->time_of_day() : 0; }
std::uint32_t millis() { return machine.host ? machine.host->millis() : 0; }

// The classic run-time library generator: a 32-bit linear congruential
// sequence whose bits 16-30 are the result.
void srand15(unsigned seed) { machine.rand_seed = seed; }

int rand15() {
  machine.rand_seed = machine.rand_seed * 0x015A4E35u + 1u;
  return static_cast<int>((machine.rand_seed >> 16) & 0x7FFF);
}

std::FILE* open_shipped_file(const char* name, const char* mode) {
  // Shipped files are only ever read.
  if (!name || !mode || mode[0] != 'r') return nullptr;
  const std::string plain = detail::host_name(name);
  if (std::FILE* file = open_regular_file(plain.c_str())) return file;
  if (plain.find('/') != std::string::npos) return nullptr;  // only bare names are looked up elsewhere
  // Beside the executable (a build tree), then in the data directory found
  // from the executable's own place, so that an installed tree still finds
  // its files after being moved to another prefix.
  char executable[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
  if (length <= 0) return nullptr;
  std::string directory(executable, static_cast<std::size_t>(length));
  directory.erase(directory.find_last_of('/') + 1);
  if (std::FILE* file = open_regular_file((directory + plain).c_str())) return file;
#ifdef PC_DATA_DIR_FROM_BIN
  if (std::FILE* file = open_regular_file((directory + PC_DATA_DIR_FROM_BIN "/" + plain).c_str())) return file;
#endif
  return nullptr;
}

void exit(int status) { detail::end_program(status); }

}  // namespace pc
