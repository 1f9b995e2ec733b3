// What every program gives the machine: its name, its default pace and its
// entry point. The host owns the process's real main() and calls
// program_main() once the machine is up.
#pragma once

namespace pc {

// How a program that is made for watching runs as a screensaver, where
// nobody types: the keys the host types for it.
struct Screensaver {
  const char* start_keys = nullptr;   // typed at once (past a title or help screen); null: no screensaver
  const char* change_keys = "";       // one of these in turn every change_seconds, so it never stalls
  int change_seconds = 0;
};

struct ProgramInfo {
  const char* name;              // window title, screenshot file names
  int default_polls_per_second;  // keyboard tests per second at normal pace
  Screensaver screensaver = {};
  // Shipped files a user's own folder starts with (names in the data
  // folder, "dir/*" for all of a folder's files), separated by spaces.
  const char* examples = "";
  // Whether it reads or saves files the user names: started from the menu,
  // such a program works in a folder of its own; one that has no files of
  // the user's has no need of one.
  bool uses_files = true;
};

}  // namespace pc

extern const pc::ProgramInfo program_info;  // defined by each program
int program_main();                          // its return value is the exit status
