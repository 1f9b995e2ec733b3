#include "screen.h"

#include "globals.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "pc/system.h"
#include "seeding.h"

namespace zolt {

namespace {

// A random colour component no darker than 12. The VGA keeps only the upper
// six bits of each, so bits 2 and 3 set keep every colour off black.
int component() { return randomint(256) | 12; }

// A random colour for hardware colour `colornum`; blue is drawn first.
void randomrgb(int colornum) {
  const int blue = component();
  const int green = component();
  const int red = component();
  pc::setrgbpalette(colornum, red, green, blue);
}

}  // namespace

void startgraphics() {
  if (graphfirsttime == 1) {
    pc::registerbgidriver(pc::CGA_driver);
    pc::registerbgidriver(pc::EGAVGA_driver);
    int driver = 0;
    int mode = 0;
    pc::detectgraph(&driver, &mode);
    gdriver = static_cast<std::int16_t>(driver);
    gmode = static_cast<std::int16_t>(mode);
    startgdriver = gdriver;
    startgmode = gmode;
    if (gdriver < 0) {
      pc::printf("No graphics hardware detected.\n");
      pc::exit(1);
    }
    // Detection reports the 2-colour mode on CGA; the 4-colour mode looks better.
    if (gmode == pc::CGAHI) gmode = pc::CGAC0;
  }
  int driver = gdriver;
  int mode = gmode;
  pc::initgraph(&driver, &mode, "");
  graphfirsttime = 0;
  maxx = static_cast<std::int16_t>(pc::getmaxx());
  maxy = static_cast<std::int16_t>(pc::getmaxy());
  maxcolor = static_cast<std::int16_t>(pc::getmaxcolor());
}

void entertextmode() {
  pc::restorecrtmode();
  textflag = 1;
}

void entergraphmode() {
  pc::setgraphmode(gmode);
  textflag = 0;
}

void randomizepalette() {
  if (gdriver == pc::VGA) {
    // The colour numbers' DAC entries are read once and reused.
    if (randomfirsttime == 1) {
      pc::getpalette(&randompal);
      randomfirsttime = 0;
    }
    for (int i = 1; i <= 15; ++i) randomrgb(randompal.colors[i]);
  } else if (gdriver == pc::CGA) {
    // CGA colours are fixed per mode: a new palette is the next mode, and
    // entering it clears the screen.
    gmode = gmode + 1;
    if (gmode > pc::CGAHI) gmode = pc::CGAC0;
    startgraphics();
    textflag = 0;
  } else {
    for (int i = 1; i <= 15; ++i) pc::setpalette(i, randomint(64));
  }
}

void spinpalette() {
  // Each path records its starting state on its own first call.
  if (gdriver == pc::VGA) {
    if (vgafirsttime == 1) {
      pc::getpalette(&spinpal);
      vgafirsttime = 0;
      return;
    }
    // The rotation only tracks whose turn it is: colours 1, 2, ... 15, 1, ...
    const signed char first = spinpal.colors[1];
    for (int i = 1; i <= 14; ++i) spinpal.colors[i] = spinpal.colors[i + 1];
    spinpal.colors[15] = first;
    randomrgb(spinpal.colors[15]);
  } else if (gdriver == pc::EGA) {
    if (egafirsttime == 1) {
      for (int i = 1; i <= 15; ++i) egapalette[i] = static_cast<std::int16_t>(randomint(63) + 1);
      egafirsttime = 0;
      return;
    }
    for (int i = 1; i <= 14; ++i) egapalette[i] = egapalette[i + 1];
    egapalette[15] = static_cast<std::int16_t>(randomint(63) + 1);
    for (int i = 1; i <= 15; ++i) pc::setpalette(i, egapalette[i]);
  }
}

}  // namespace zolt
