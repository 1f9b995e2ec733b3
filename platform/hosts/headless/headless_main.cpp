// <program>-headless SCRIPT: runs the program on the headless host and
// exits with the program's exit status (2 when the script cannot be used).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "headless_host.h"
#include "pc/program.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SCRIPT\n", argc > 0 ? argv[0] : "program-headless");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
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
    std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
    return 2;
  }
}
