// The help and status screen.
#pragma once

namespace velko3 {

// Writes the key summary and the current settings on the text screen and
// waits for a key. The caller switches to text mode and back around it.
void INFORM();

}  // namespace velko3
