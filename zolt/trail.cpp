#include "trail.h"

#include "map.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "screen.h"
#include "seeding.h"

namespace zolt {

namespace {

// Moves a copy of fp maxiteration times and plots each new position (the
// start itself is not plotted). Stops early as soon as a key is waiting, so
// that the key is answered promptly.
void run(fpair fp, std::int16_t color) {
  for (int i = 0; i < maxiteration && !pc::kbhit(); ++i) {
    fp = move(fp);
    show(pixel(fp), color);
  }
}

}  // namespace

void show(pair p, std::int16_t color) {
  if (p.x < 0 || p.x > maxx || p.y < 0 || p.y > maxy) return;
  pc::putpixel(p.x, p.y, color);
}

void trail() {
  const fpair nextfp = startfp();
  fpair oldfp = nextfp;
  const std::int16_t color = static_cast<std::int16_t>(randomint(maxcolor) + 1);
  run(oldfp, color);
  if (fullflag == 1) {
    eraseflag = 1;
    oldfp = memory[step];  // the oldest seed, before it is overwritten
  }
  memory[step] = nextfp;
  if (spinflag == 1 && step % 32 == 0) spinpalette();
  step = step + 1;
  if (step == traillength) {
    fullflag = 1;
    step = 0;
  }
  // The map is deterministic: running it again from the oldest seed in the
  // background colour retraces exactly the pixels that trail drew.
  if (eraseflag == 1) run(oldfp, 0);
}

void restartring() {
  step = 0;
  eraseflag = 0;
  fullflag = 0;
}

}  // namespace zolt
