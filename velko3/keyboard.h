// The key commands, the random curve and the restart of a curve.
#pragma once

namespace velko3 {

// The null character: no key is forced.
inline constexpr char NOKEY = '\0';

// With NOKEY, acts on one waiting key if there is one (an extended key
// arrives as a null, acted on like any unknown key, and then its code as the
// character it equals). With any other PASSCHAR, acts on PASSCHAR and
// discards a waiting key. Unless paused, every key but v, p, space and x
// then restarts the curve.
void READKEYBOARD(char PASSCHAR);

// New random A, B, K, DT and perhaps the other side of the fixed circle.
void RANDOMIZE();

// Clears the screen and starts the curve afresh at T = 0 from the tip's
// starting point, with the bars drawn.
void RESTART();

}  // namespace velko3
