// The command line every host reads: a window build takes the options of
// HostOptions, a headless build a script; both answer --help and --version
// without starting the machine. Parsing is pure: the caller prints what it
// returns and decides the exit status from it.
#pragma once

#include <string>
#include <vector>

#include "host_options.h"

// The program's own part of --help: a paragraph on what it is, then its
// keys. The build makes it from the program's text in data/usage/ and links
// it into each of the program's executables, as it does program_info.
extern const char* const program_usage;

namespace pc::hostlib {

enum class HostKind { Window, Headless };

struct CommandLine {
  enum class Action { Run, ShowHelp, ShowVersion, Refuse };
  Action action = Action::Run;
  HostOptions options;
  std::vector<std::string> operands;  // the headless build's script
  std::string text;                   // the help, the version line or the one-line refusal
  // What the process ends with when it does not run: 0, or 2 for a refusal.
  int exit_status() const { return action == Action::Refuse ? 2 : 0; }
};

// argv[0] is skipped. `usage` is the program's own part of the help.
CommandLine parse_command_line(const ProgramInfo& program, const char* usage, HostKind kind, int argc,
                               const char* const argv[]);

// The window build's options as a user reads them, from the one table the
// parser works from: --help, and the manual pages' OPTIONS and the README's
// and docs/desktop.md's tables (made by docs/doc_tables.py).
struct OptionEntry {
  std::vector<std::string> terms;  // "--scale N"; "-h", "--help"
  std::string help;                // one line
  std::string manual;              // the manual page's paragraph; `x` set apart
};
// A program's options; null: every option, as the README lists them, the
// program's pace and name left as words.
std::vector<OptionEntry> option_table(const ProgramInfo* program);

}  // namespace pc::hostlib
