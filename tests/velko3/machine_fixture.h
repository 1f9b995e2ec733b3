// Velko3's procedures run in-process on the headless machine: the test sets
// the globals, calls the procedures and reads the screen back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "globals.h"
#include "pc/graphics.h"
#include "screen.h"
#include "test_machine.h"

namespace velko3 {

class OnMachine : public ::testing::Test {
 protected:
  // Starts the machine with a script (adapter lines go first) and enters
  // graphics as the program does, with the start-up colours.
  void start(const std::string& script_prefix = "") {
    machine_.restart(script_prefix + pc::testsupport::kEndlessWait);
    INITGLOBALS();
    HALFX = STARTHALFX;
    SETBOUNDS();
    STARTGRAPHICS();
    COLOR = 1;
    pc::setcolor(1);
    pc::setfillstyle(pc::SOLID_FILL, 8);
  }
  void SetUp() override { start(); }

  // Sets a fixed curve in place of a random one; RESTART() then starts it.
  void curve(REAL a, REAL b, REAL k, REAL outside, REAL dt) {
    A = a;
    B = b;
    K = k;
    OUTSIDE = outside;
    DT = dt;
  }

  static void press(int character, int scan_code = 0) { pc::push_key(character, scan_code); }

  pc::testsupport::TestMachine machine_;
};

}  // namespace velko3
