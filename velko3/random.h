// The run-time library's two kinds of random value, both taken from the
// machine's 15-bit generator.
#pragma once

namespace velko3 {

// A real in [0, 1): rand15() / 32768.
double RANDOMREAL();
// An integer in 0 .. n - 1 for n >= 1: rand15() * n / 32768, the top of the
// 15-bit value scaled to the range (one draw, evenly spread for powers of 2).
int RANDOMBELOW(int n);

}  // namespace velko3
