// Keyboard reading for the explorer's main loop.
#pragma once

namespace quorimax {

// Key values: 0 when no key is waiting, 1 .. 255 for a character, 256 plus
// the scan code for a key the console reports as a zero byte followed by its
// scan code (cursor keys, Ins, Del, End, function keys).
inline constexpr int KEY_ESC = 27;
inline constexpr int KEY_UP = 256 + 72;
inline constexpr int KEY_LEFT = 256 + 75;
inline constexpr int KEY_RIGHT = 256 + 77;
inline constexpr int KEY_END = 256 + 79;
inline constexpr int KEY_DOWN = 256 + 80;
inline constexpr int KEY_INS = 256 + 82;
inline constexpr int KEY_DEL = 256 + 83;

// Never waits: 0 when no key is waiting, else the key's value.
int readkey();

// Waits for one key and returns its value. An extended key is taken whole,
// so that its scan code does not linger in the buffer and arrive later as
// an ordinary character.
int waitkey();

}  // namespace quorimax
