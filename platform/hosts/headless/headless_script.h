// The headless host's script language (docs/headless.md): lines of text
// to settings and a list of commands for the host to run.
#pragma once

#include <string>
#include <vector>

#include "dos_keyboard.h"
#include "pc/host.h"

namespace pc::headless {

enum class Op { Keys, Mouse, Press, Release, Click, Wait, Polls, Pace, Dump, SpeakerLog, Record, StopRecord };

using Key = hostlib::DosKey;

struct Command {
  Op op = Op::Keys;
  int line = 0;              // in the script, for messages
  std::vector<Key> keys;     // key, type: typed one after another
  long x = 0, y = 0;         // mouse, click: the position
  bool has_position = false; // click: moves there first
  unsigned buttons = 0;      // press, click: bit 0 left, bit 1 right
  long milliseconds = 0;     // wait
  long polls = 0;            // polls
  long polls_per_second = 0; // pace
  std::string file;          // dump, speakerlog, record
};

struct Script {
  // Settings made before every other command.
  bool mouse_present = true;
  Adapter adapter = Adapter::VGA;
  std::vector<Command> commands;
};

// Parses a whole script; a malformed line throws std::invalid_argument
// naming the line ("script line N: ...").
Script parse_script(const std::string& text);

}  // namespace pc::headless
