// The keyboard commands: at most one key per call, and the clear-and-restart
// that most commands end with.
#pragma once

#include <cstdint>

namespace zolt {

// Returns at once when no key is waiting; otherwise reads one key and
// carries out its command.
void checkkeyboard();

// The parts of checkkeyboard: read one key (waiting for it), extended keys
// as 256 + scan code; and carry out the command of a key read. Wherever any
// key will do, the key is read with readkeyword too, so that an extended
// key's scan code is not left behind to be taken for a command (PgDn's is
// the code of Q, Up's the code of H).
std::int16_t readkeyword();
void docommand(std::int16_t keyword);

}  // namespace zolt
