// Compiled against a program's include path by the seam tests: this must
// fail, because programs cannot reach the host API.
#include "pc/host.h"

int seam_probe_host() { return 0; }
