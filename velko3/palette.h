// Random palettes for colours 1 to 15; colour 0, the background, stays.
#pragma once

namespace velko3 {

// VGA: a linear ramp between two random colours, through the DAC entries the
// palette record names. EGA: fifteen random colours of the 64. CGA: nothing.
void CHANGEPALETTE();

}  // namespace velko3
