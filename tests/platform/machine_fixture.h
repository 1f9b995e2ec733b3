// A freshly reset machine on the headless host for each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pc/bios.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "pc/host.h"
#include "test_machine.h"

class MachineTest : public ::testing::Test {
 protected:
  // An hour of virtual time to spare, so that polls and mouse reads made
  // outside run_program() never reach the end of the script.
  static constexpr const char* idle_script = "wait 3600000";

  // Restarts the machine under a new script, taken as it is.
  void start(const std::string& script, pc::Adapter adapter = pc::Adapter::VGA, bool mouse = true, int pace = 1000) {
    machine.restart(script, {adapter, mouse, pace});
  }

  // Enters the adapter's detected mode, or the given driver and mode.
  int enter_graphics(int driver = pc::DETECT, int mode = 0) {
    pc::initgraph(&driver, &mode, "");
    return pc::graphresult();
  }

  static std::string text_row(int row) { return pc::testsupport::TestMachine::text_row(row); }
  static int count_colour(int colour) { return pc::testsupport::TestMachine::count_colour(colour); }

  pc::testsupport::TestMachine machine{idle_script, {pc::Adapter::VGA}};
};
