// The process's entry for every program in a window. The command line is
// read first: --help, --version and a refused option answer on the
// terminal and never open a window.
#include <cstdio>
#include <string>

#include "command_line.h"
#include "pc/host.h"
#include "sdl_host.h"

int main(int argc, char** argv) {
  using pc::hostlib::CommandLine;
  const CommandLine line =
      pc::hostlib::parse_command_line(program_info, program_usage, pc::hostlib::HostKind::Window, argc, argv);
  if (line.action != CommandLine::Action::Run) {
    std::fputs(line.text.c_str(), line.action == CommandLine::Action::Refuse ? stderr : stdout);
    return line.exit_status();
  }
  pc::sdl::SdlHost host(line.options);
  std::string error;
  if (!host.open(error)) {
    std::fprintf(stderr, "%s: cannot open a window: %s\n", program_info.name, error.c_str());
    return 1;
  }
  pc::attach_host(&host, line.options.mouse_present);
  pc::set_adapter(line.options.adapter);
  return pc::run_program();
}
