// Compiled against a program's include path by the seam tests: every
// machine header a program may use must be found.
#include "pc/bios.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "pc/program.h"
#include "pc/system.h"

int seam_probe_machine() { return 0; }
