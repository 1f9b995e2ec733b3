// What every program gives the machine: its name, its default pace and its
// entry point. The host owns the process's real main() and calls
// program_main() once the machine is up.
#pragma once

namespace pc {

struct ProgramInfo {
  const char* name;              // window title, screenshot file names
  int default_polls_per_second;  // keyboard tests per second at normal pace
};

}  // namespace pc

extern const pc::ProgramInfo program_info;  // defined by each program
int program_main();                          // its return value is the exit status
