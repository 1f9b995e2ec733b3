// Helpers of the zolt tests: the program's functions run in this process on
// a headless machine, and whole runs of the headless build.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "globals.h"
#include "headless_run.h"
#include "pc/graphics.h"
#include "screen.h"
#include "test_machine.h"

namespace zolt {

// The program's functions on a machine of their own. The script never runs
// out, so the program is never closed under a test's feet.
class ZoltMachine : public ::testing::Test {
 protected:
  pc::testsupport::TestMachine machine{pc::testsupport::kEndlessWait, {pc::Adapter::VGA}};

  void SetUp() override { run(started); }

  // Runs body as the program runs, so that an exit ends only the body.
  static int run(const std::function<void()>& body) { return pc::testsupport::TestMachine::run(body); }

  // The program's state as its start leaves it: every global at its start
  // value, and graphics started once, which detected the VGA. After it,
  // startgraphics() enters whatever gdriver and gmode a test sets.
  static void started() {
    initglobals();
    startgraphics();
  }

  // Graphics as after start-up on a VGA machine.
  static void vga() {
    gdriver = pc::VGA;
    gmode = pc::VGAHI;
    startgraphics();
    textflag = 0;
  }

  static int litpixels() {
    int lit = 0;
    for (int y = 0; y <= pc::getmaxy(); ++y)
      for (int x = 0; x <= pc::getmaxx(); ++x) lit += pc::getpixel(x, y) != 0;
    return lit;
  }
};

// A run of the headless build in a fresh directory.
using ZoltRun = pc::testsupport::Scenario;
using Files = pc::testsupport::Files;

// The given files put in the run's directory before it starts.
inline ZoltRun runzolt(const std::string& name, const std::string& script, const Files& files,
                       const std::string& binary = ZOLT_HEADLESS) {
  return ZoltRun("zolt-" + name, binary, script, files);
}

// With a zolt.prm of its own in the directory when prm is given.
inline ZoltRun runzolt(const std::string& name, const std::string& script, const char* prm = nullptr,
                       const std::string& binary = ZOLT_HEADLESS) {
  return runzolt(name, script, prm != nullptr ? Files{{"zolt.prm", prm}} : Files{}, binary);
}

inline int litpixels(const pc::testsupport::IndexedImage& image) { return image.width * image.height - image.count(0); }

}  // namespace zolt
