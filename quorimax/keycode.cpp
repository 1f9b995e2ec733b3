/*
 * Folds the console's one- or two-read keys into single values.
 */
#include "keycode.h"

#include "pc/console.h"

namespace quorimax {

int readkey() {
  if (!pc::kbhit()) return 0;
  return waitkey();
}

int waitkey() {
  const int first = pc::getch();
  if (first != 0) return first;
  // Reads 0 then 72 give 328, KEY_UP.
  return 256 + pc::getch();
}

}  // namespace quorimax
