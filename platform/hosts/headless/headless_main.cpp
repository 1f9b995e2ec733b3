// <program>-headless SCRIPT: runs the program on the headless host and
// exits with the program's exit status (2 when the script cannot be used).
// --help and --version answer without running it.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "command_line.h"
#include "headless_host.h"
#include "pc/program.h"

int main(int argc, char** argv) {
  using pc::hostlib::CommandLine;
  const CommandLine line =
      pc::hostlib::parse_command_line(program_info, program_usage, pc::hostlib::HostKind::Headless, argc, argv);
  if (line.action != CommandLine::Action::Run) {
    std::fputs(line.text.c_str(), line.action == CommandLine::Action::Refuse ? stderr : stdout);
    return line.exit_status();
  }
  const char* script_path = line.operands.front().c_str();
  std::ifstream file(script_path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], script_path);
    return 2;
  }
  std::ostringstream script;
  script << file.rdbuf();
  try {
    pc::HeadlessHost host(script.str(), program_info.default_polls_per_second);
    host.set_console_echo(stdout);
    pc::attach_host(&host, host.mouse_present());
    pc::set_adapter(host.adapter());
    return pc::run_program();
  } catch (const std::invalid_argument& error) {
    std::fprintf(stderr, "%s: %s\n", script_path, error.what());
    return 2;
  }
}
