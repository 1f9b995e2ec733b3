// run_program() for a whole program: kept apart so that only binaries that
// run a program need to define program_main().
#include "pc/host.h"
#include "pc/program.h"

namespace pc {

int run_program() { return run_program([] { return ::program_main(); }); }

}  // namespace pc
