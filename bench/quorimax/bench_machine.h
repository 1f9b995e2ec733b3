// The emulated PC the explorer's benchmarks run on: the headless host with
// a mouse, and the explorer's screen opened on its VGA.
#pragma once

#include "headless_host.h"
#include "pc/host.h"
#include "screen_drivers.h"

namespace quorimax {

namespace bench {

// The script waits for good: the host never closes the machine, however
// many times the mouse is read.
struct Machine {
  Machine() : host("wait 1000000000\n") {
    pc::attach_host(&host);
    display.open();
  }
  pc::HeadlessHost host;
  BGIdisplay display;
};

// One machine for the whole run, opened by the first benchmark that needs it.
inline Machine& machine() {
  static Machine m;
  return m;
}

}  // namespace bench

}  // namespace quorimax
