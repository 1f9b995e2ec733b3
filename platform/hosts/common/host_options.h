// How the user asked a program to run: what a host's command line (or a
// page's settings) chose, handed to the host when it is made. The program's
// own name and pace come from its ProgramInfo; options override them.
#pragma once

#include <cstdint>
#include <string>

#include "pc/host.h"

namespace pc::hostlib {

struct HostOptions {
  std::string program_name;    // window title, screenshot and recording names
  int polls_per_second = 0;    // the pace the run starts at
  int program_polls_per_second = 0;  // the program's own pace
  bool unthrottled = false;    // --pace max: no pacing at all
  bool fullscreen = false;     // start in fullscreen
  int scale = 0;               // window size as a multiple of the mode's 4:3 size; 0: largest that fits
  int window_width = 0;        // a window size kept from an earlier run (0: none)
  int window_height = 0;
  bool mute = false;           // the speaker is never sounded
  bool mouse_present = true;   // false: the machine reports no mouse
  Adapter adapter = Adapter::VGA;
  std::string capture_dir;     // screenshots and recordings; empty: the pictures folder's dospc/
  bool from_menu = false;      // started from the desktop menu: work in a folder of its own
  std::string title_place;     // the title names it after the program's name
  bool reset_settings = false; // forget the kept settings before starting
  // A screensaver draws into a window it did not make, without sound or
  // input: the root window (or the saver's, XSCREENSAVER_WINDOW), or the
  // window numbered saver_window.
  bool screensaver = false;
  std::uint64_t saver_window = 0;  // 0: the root window

  // The settings the command line named itself: kept ones do not override them.
  struct Chosen {
    bool size = false, fullscreen = false, pace = false, sound = false;
  } chosen;

  // The options a program runs with when nothing was asked for.
  static HostOptions defaults(const ProgramInfo& program) {
    HostOptions options;
    options.program_name = program.name;
    options.polls_per_second = program.default_polls_per_second;
    options.program_polls_per_second = program.default_polls_per_second;
    return options;
  }
};

}  // namespace pc::hostlib
