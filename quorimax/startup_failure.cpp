// How both screen drivers give up when the screen cannot be had.
#include "memcheck.h"
#include "pc/console.h"
#include "screen_drivers.h"

namespace quorimax {

void startup_failure(const char* reason) {
  pc::printf("%s", reason);
  pc::printf("Press any key to exit the program\n");
  exit_after_key(1);
}

}  // namespace quorimax
