// The recording a window's hotkey starts and stops: a clip of the screen
// in a file named like a screenshot ("<program>-YYYYMMDD-HHMMSS.gif", never
// over another), one frame for each change the window presents, with its
// real time, and what the title says about it.
#pragma once

#include <cstdint>
#include <string>

#include "pc/host.h"
#include "screen_recorder.h"

namespace pc::hostlib {

class HotkeyRecording {
 public:
  // Files go into directory ("" for the current one), made when the first
  // recording starts; the notes name them with it.
  explicit HotkeyRecording(std::string program_name, std::string directory = "")
      : program_(std::move(program_name)), directory_(std::move(directory)) {}

  // Starts a recording of the screen as it is now, or stops the one
  // running. Returns what the title notes: "saved NAME" when one stops, a
  // failure, or nothing when one starts (status() shows it then).
  // generation counts the screen's changes (pc::screen_generation()).
  std::string toggle(const ScreenView& view, std::uint64_t generation, double now_s);
  // The window presents the screen at now_s: a frame when it changed since
  // the last one.
  void presented(const ScreenView& view, std::uint64_t generation, double now_s);
  // Finishes a recording still running (the program ends, the window
  // closes); the note, empty when none was running.
  std::string finish(double now_s);

  bool recording() const { return recorder_.recording(); }
  // "recording M:SS" while one runs, else empty.
  std::string status(double now_s) const;

 private:
  std::string program_;
  std::string directory_;
  ScreenRecorder recorder_;
  std::string name_;
  std::uint64_t generation_ = 0;
};

}  // namespace pc::hostlib
