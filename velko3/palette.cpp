#include "palette.h"

#include "globals.h"
#include "pc/graphics.h"
#include "random.h"

namespace velko3 {

namespace {

// A ramp end: any of the 256 levels, with bit 2 set.
int RAMPEND() { return RANDOMBELOW(256) | 4; }

}  // namespace

void CHANGEPALETTE() {
  if (GDRIVER == pc::VGA) {
    pc::palettetype PAL;
    pc::getpalette(&PAL);
    // Drawn strictly in this order: red's ends, green's, blue's. C++'s
    // division rounds toward zero, as the steps need.
    const int STARTR = RAMPEND();
    const int ENDR = RAMPEND();
    const int DR = (ENDR - STARTR) / 15;
    const int STARTG = RAMPEND();
    const int ENDG = RAMPEND();
    const int DG = (ENDG - STARTG) / 15;
    const int STARTB = RAMPEND();
    const int ENDB = RAMPEND();
    const int DB = (ENDB - STARTB) / 15;
    // The DAC keeps six bits of each component; the machine drops the rest.
    for (int I = 1; I <= 15; ++I) {
      pc::setrgbpalette(PAL.colors[I], STARTR + I * DR, STARTG + I * DG, STARTB + I * DB);
    }
  } else if (GDRIVER == pc::EGA) {
    for (int I = 1; I <= 15; ++I) pc::setpalette(I, RANDOMBELOW(64));
  }
}

}  // namespace velko3
