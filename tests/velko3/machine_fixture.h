// Velko3's procedures run in-process on the headless machine: the test sets
// the globals, calls the procedures and reads the screen back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "globals.h"
#include "headless_host.h"
#include "pc/graphics.h"
#include "pc/host.h"
#include "screen.h"

namespace velko3 {

// Enough keyboard tests for any test here: the machine never runs out of
// script and so never ends the program under the test.
inline const std::string KEEP_RUNNING = "polls 100000000\n";

class OnMachine : public ::testing::Test {
 protected:
  // Starts the machine with a script (adapter lines go first) and enters
  // graphics as the program does, with the start-up colours.
  void start(const std::string& script_prefix = "") {
    auto next = std::make_unique<pc::HeadlessHost>(script_prefix + KEEP_RUNNING);
    if (host_) host_->finish();
    pc::attach_host(next.get(), next->mouse_present());
    pc::set_adapter(next->adapter());
    host_ = std::move(next);
    INITGLOBALS();
    HALFX = 7.0;
    SETBOUNDS();
    STARTGRAPHICS();
    COLOR = 1;
    pc::setcolor(1);
    pc::setfillstyle(pc::SOLID_FILL, 8);
  }
  void SetUp() override { start(); }
  void TearDown() override {
    if (host_) host_->finish();
  }

  // Sets a fixed curve in place of a random one; RESTART() then starts it.
  void curve(REAL a, REAL b, REAL k, REAL outside, REAL dt) {
    A = a;
    B = b;
    K = k;
    OUTSIDE = outside;
    DT = dt;
  }

  static void press(int character, int scan_code = 0) { pc::push_key(character, scan_code); }

  std::unique_ptr<pc::HeadlessHost> host_;
};

}  // namespace velko3
