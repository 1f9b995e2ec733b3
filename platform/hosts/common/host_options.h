// How the user asked a program to run: what a host's command line (or a
// page's settings) chose, handed to the host when it is made. The program's
// own name and pace come from its ProgramInfo; options override them.
#pragma once

#include <string>

#include "pc/host.h"

namespace pc::hostlib {

struct HostOptions {
  std::string program_name;    // window title, screenshot and recording names
  int polls_per_second = 0;    // the pace the run starts at
  bool unthrottled = false;    // --pace max: no pacing at all
  bool fullscreen = false;     // start in fullscreen
  int scale = 0;               // window size as a multiple of the mode's 4:3 size; 0: largest that fits
  bool mute = false;           // the speaker is never sounded
  bool mouse_present = true;   // false: the machine reports no mouse
  Adapter adapter = Adapter::VGA;

  // The options a program runs with when nothing was asked for.
  static HostOptions defaults(const ProgramInfo& program) {
    HostOptions options;
    options.program_name = program.name;
    options.polls_per_second = program.default_polls_per_second;
    return options;
  }
};

}  // namespace pc::hostlib
