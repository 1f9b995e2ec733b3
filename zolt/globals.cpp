/*
 * Defines the shared state and fills it through initglobals, which the initializer of `started`
 * calls during static initialization, so the defaults are in place before main reads the shipped
 * parameter file.
 */
#include "globals.h"

namespace zolt {

double alpha, beta;
std::int16_t flavor;
double lox, hix, loy, hiy;
double h;
std::int16_t maxiteration, steptype;
std::int16_t resolution;
std::int32_t step;
std::int32_t screenstep;
std::int16_t traillength;
std::int16_t showflag, spinflag, exitflag, fullflag, eraseflag, textflag;
std::int16_t gdriver, gmode, startgdriver, startgmode;
std::int16_t maxx, maxy, maxcolor;
fpair memory[RINGSIZE];
std::int16_t graphfirsttime, randomfirsttime;
pc::palettetype randompal;
std::int16_t vgafirsttime, egafirsttime;
pc::palettetype spinpal;
std::int16_t egapalette[16];

void initglobals() {
  alpha = 2.7;
  beta = 2.0;
  flavor = 0;
  lox = -20.0;
  hix = 20.0;
  loy = -16.0;
  hiy = 16.0;
  h = 0.1;
  // From 50, the N key doubles up to 25600, where its 0x4000 test stops it within 16 bits; n
  // halves down to 6.
  maxiteration = 50;
  steptype = 4;
  resolution = 10;
  step = 0;
  screenstep = 0;
  traillength = RINGSIZE;
  showflag = 0;
  spinflag = 1;
  exitflag = 0;
  fullflag = 0;
  eraseflag = 0;
  textflag = 1;
  gdriver = gmode = startgdriver = startgmode = 0;
  maxx = maxy = maxcolor = 0;
  for (fpair& seed : memory) seed = {0.0, 0.0};
  // Set together with the palette copies cleared below, so that the next first call takes them
  // afresh.
  graphfirsttime = randomfirsttime = vgafirsttime = egafirsttime = 1;
  randompal = spinpal = pc::palettetype{};
  for (std::int16_t& colour : egapalette) colour = 0;
}

namespace {
// The globals hold their start values before anything else runs.
const bool started = (initglobals(), true);
}  // namespace

}  // namespace zolt
