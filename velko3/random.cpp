#include "random.h"

#include "pc/system.h"

namespace velko3 {

double RANDOMREAL() { return pc::rand15() / 32768.0; }

int RANDOMBELOW(int n) {
  // 32767 * n stays inside an int for any 16-bit n.
  return pc::rand15() * n / 32768;
}

}  // namespace velko3
