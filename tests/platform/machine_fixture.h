// A freshly reset machine on the headless host for each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "headless_host.h"
#include "pc/bios.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "pc/host.h"

class MachineTest : public ::testing::Test {
 protected:
  // An hour of virtual time to spare, so that polls and mouse reads made
  // outside run_program() never reach the end of the script.
  static constexpr const char* idle_script = "wait 3600000";

  void SetUp() override { start(idle_script); }
  void TearDown() override { pc::attach_host(nullptr); }

  // Restarts the machine under a new script.
  void start(const std::string& script, pc::Adapter adapter = pc::Adapter::VGA, bool mouse = true,
             int pace = 1000) {
    host = std::make_unique<pc::HeadlessHost>(script, pace);
    pc::attach_host(host.get(), mouse);
    pc::set_adapter(adapter);
  }

  // Enters the adapter's detected mode, or the given driver and mode.
  int enter_graphics(int driver = pc::DETECT, int mode = 0) {
    pc::initgraph(&driver, &mode, "");
    return pc::graphresult();
  }

  // The text on one row of the 80x25 screen, trailing blanks dropped.
  static std::string text_row(int row) {
    const pc::ScreenView view = pc::screen();
    std::string text;
    for (int column = 0; column < view.width; ++column)
      text += static_cast<char>(view.cells[row * view.width + column] & 0xFF);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  // How many pixels of the screen hold the colour.
  static int count_colour(int colour) {
    const pc::ScreenView view = pc::screen();
    int count = 0;
    for (int i = 0; i < view.width * view.height; ++i) count += view.pixels[i] == colour;
    return count;
  }

  std::unique_ptr<pc::HeadlessHost> host;
};
