// The three bars at the left edge that show a, b and k to the window's scale.
#pragma once

namespace velko3 {

// x = 6: the fixed circle's diameter, centred on the middle row (colour 1);
// x = 12: the rolling circle's diameter, standing on the first bar's top,
// or reaching down into it when rolling inside (colour 7);
// x = 18: the stick, K above and below the rolling circle's centre
// (colour 15). In mono mode all three in the drawing colour.
void SHOWPARAMS();

}  // namespace velko3
