// The machine's demonstration: a title in text mode, then one drawing of
// each kind in the VGA mode, then back to text.
#include "pc/console.h"
#include "pc/graphics.h"
#include "pc/program.h"

const pc::ProgramInfo program_info{"pcdemo", 1000};

int program_main() {
  pc::clrscr();
  pc::printf("Machine demo\n");
  pc::printf("Press a key to draw.\n");
  pc::getch();

  int driver = pc::DETECT, mode = 0;
  pc::initgraph(&driver, &mode, "");
  if (pc::graphresult() != pc::grOk) {
    pc::printf("No graphics.\n");
    return 1;
  }
  pc::setcolor(14);
  pc::rectangle(10, 10, 629, 469);
  pc::setcolor(12);
  pc::line(20, 20, 619, 459);
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::THICK_WIDTH);
  pc::setcolor(10);
  pc::line(20, 459, 619, 20);
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
  pc::setfillstyle(pc::SOLID_FILL, 1);
  pc::bar(300, 200, 339, 239);
  const int triangle[] = {100, 400, 200, 300, 250, 420};
  pc::setcolor(15);
  pc::setfillstyle(pc::SOLID_FILL, 4);
  pc::fillpoly(3, triangle);
  pc::setcolor(11);
  pc::outtextxy(40, 100, "Hello");
  while (!pc::kbhit()) {
  }
  const int key = pc::getch();
  pc::closegraph();
  pc::printf("Done with key %d.\n", key);
  pc::getch();
  return 0;
}
