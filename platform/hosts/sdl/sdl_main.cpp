// The process's entry for every program in a window.
#include <cstdio>
#include <string>

#include "host_options.h"
#include "pc/host.h"
#include "sdl_host.h"

int main() {
  const pc::hostlib::HostOptions options = pc::hostlib::HostOptions::defaults(program_info);
  pc::sdl::SdlHost host(options);
  std::string error;
  if (!host.open(error)) {
    std::fprintf(stderr, "%s: cannot open a window: %s\n", options.program_name.c_str(), error.c_str());
    return 1;
  }
  pc::attach_host(&host, options.mouse_present);
  pc::set_adapter(options.adapter);
  return pc::run_program();
}
