// The process's entry for every program in a window.
#include <cstdio>
#include <string>

#include "pc/host.h"
#include "sdl_host.h"

int main() {
  pc::sdl::SdlHost host;
  std::string error;
  if (!host.open(error)) {
    std::fprintf(stderr, "%s: cannot open a window: %s\n", program_info.name, error.c_str());
    return 1;
  }
  pc::attach_host(&host);
  return pc::run_program();
}
