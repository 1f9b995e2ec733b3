// Placeholder entry until the explorer's main loop lands.
#include "pc/program.h"

const pc::ProgramInfo program_info{"quorimax", 60};

int program_main() { return 0; }
