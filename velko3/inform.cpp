/*
 * Prints the fixed help lines, then a status block formatted from the shared globals, and returns
 * only after a key has been read. It changes none of those globals, so start-up and the h key can
 * both call it without disturbing the settings.
 */
#include "inform.h"

#include <cmath>

#include "globals.h"
#include "pc/console.h"

namespace velko3 {

namespace {

// Several lines end in blanks, as they always have.
const char* const HELPLINES[] = {
    "Velko2. Epitrochoid/Hypotrochoid Program by the Velko3 team, December 2026.",
    "A circle of radius b rolls around the outside or inside of a  ",
    "circle of radius a.  A radial stick of length k projects from the ",
    "rolling circle and we draw lines connecting the successive ",
    "positions of the tip of the stick, or we fill triangles of successive",
    "triples of points.  Bars representing a,b, and k appear on left.",
    "a,A : Decrease and increase the fixed circle radius a.",
    "b,B : Decrease and increase the rolling circle radius b.",
    "k,K : Decrease and increase the stick-length k.",
    "f   : Toggle fill of triangles.  h   : Show this screen.",
    "i   : Toggle between rolling outside/inside the fixed circle.",
    "l,L : Decrease and increase the wait between color changes.",
    "m,M : Decrease and increase the wait between randomization.",
    "r   : Randomize once.  R: Toggle automatic randomization.",
    "p   : Change Palette.  P: Toggle Mono.      q: QUIT.",
    "t,T : Decrease and increase the size of the steps between points.",
    "v   : Toggle on/off sound with pitch proportional to distance from center.",
    "x   : Clear Screen.    Spacebar : Toggle pause.",
    "z,Z : Zoom in or out.",
    "",
};

}  // namespace

void INFORM() {
  // puts ends each entry with a newline, so the empty last entry leaves a blank row above the
  // settings.
  for (const char* line : HELPLINES) pc::puts(line);
  // Real:3:2 is fixed point with two decimals in a field at least three wide.
  pc::printf("a = %3.2f  b = %3.2f  k = %3.2f  dt = %3.4f\n", A, std::fabs(B), K, DT);
  pc::printf("Color changes after each %u steps.", static_cast<unsigned>(LENGTH));
  // Shown only while automatic randomization is on; the separate newline below ends the row either
  // way.
  if (RANDOMIZEFLAG) {
    pc::printf("  Parameters change after each %u colors.", static_cast<unsigned>(METALENGTH));
  }
  pc::printf("\n");
  // OUTSIDE is a sign that the i key flips and RESTART multiplies by: with A = 3, B = 1 and K =
  // 0.5 the tip starts at x = 3.5 outside, 2.5 inside.
  pc::printf("Rolling circle is %sfixed circle.\n", OUTSIDE < 0 ? "inside " : "outside ");
  pc::puts("Press any key to continue.");
  pc::getch();
}

}  // namespace velko3
