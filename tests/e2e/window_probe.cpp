// A program for the window test: it logs every key it reads, sounds a tone,
// moves the mouse pointer itself and draws flat out, on command, so the
// test can see each path through the desktop host end to end.
//
//   text screen, waiting for keys: each key read goes to keys.log as
//   "character" or "0 scan" lines; then
//     '!' (after the keys to log) ends the log and takes commands:
//     t  sounds 440 Hz for half a second
//     m  shows the pointer and puts it at (100, 150) in the VGA mode
//     d  draws lines flat out until a key comes
//     c, h, e  CGA 320x200, CGA 640x200, EGA 640x350: the whole screen lit
//        in its last colour but for a black ring one pixel in from the edge
//     r  after e: the last colour of the palette turned red, a palette
//        change that moves no pixel
//     q  quits with status 3
#include <cstdio>

#include "pc/bios.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "pc/program.h"
#include "pc/system.h"

const pc::ProgramInfo program_info{"windowprobe", 1000};

namespace {

void mouse_call(int function, int x = 0, int y = 0) {
  pc::REGPACK registers{};
  registers.ax = static_cast<std::uint16_t>(function);
  registers.cx = static_cast<std::uint16_t>(x);
  registers.dx = static_cast<std::uint16_t>(y);
  pc::intr(pc::MOUSE_INTERRUPT, &registers);
}

void open_graphics() {
  int driver = pc::DETECT, mode = 0;
  pc::initgraph(&driver, &mode, "");
}

// The screen lit to its last pixel, with a black ring just inside the edge,
// so that a window test sees whether exactly the whole mode reaches the
// window. The 2-colour mode has only black and one other colour.
void fill_mode(int driver, int mode) {
  pc::initgraph(&driver, &mode, "");
  const int right = pc::getmaxx(), bottom = pc::getmaxy();
  pc::setfillstyle(pc::SOLID_FILL, pc::getmaxcolor());
  pc::bar(0, 0, right, bottom);
  pc::setcolor(0);
  pc::rectangle(1, 1, right - 1, bottom - 1);
}

}  // namespace

int program_main() {
  pc::clrscr();
  pc::printf("window probe: type keys, then !\n");
  std::FILE* log = std::fopen("keys.log", "w");
  for (;;) {
    const int character = pc::getch();
    if (character == '!') break;
    if (character == 0) {
      std::fprintf(log, "0 %d\n", pc::getch());
    } else {
      std::fprintf(log, "%d\n", character);
    }
    std::fflush(log);
  }
  std::fclose(log);
  pc::printf("commands: t m d q\n");
  bool graphics = false;
  for (;;) {
    const int command = pc::getch();
    if (command == 'q') return 3;
    if (command == 't') {
      pc::sound(440);
      const std::uint32_t start = pc::millis();
      while (pc::millis() - start < 500) pc::kbhit();
      pc::nosound();
    }
    if (command == 'c' || command == 'h' || command == 'e') {
      if (command == 'e') {
        fill_mode(pc::EGA, pc::EGAHI);
      } else {
        fill_mode(pc::CGA, command == 'c' ? pc::CGAC0 : pc::CGAHI);
      }
      graphics = true;
    }
    if (command == 'r' && graphics) pc::setpalette(pc::getmaxcolor(), 4);  // EGA colour 4: red
    if (command == 'm') {
      if (!graphics) open_graphics();
      graphics = true;
      mouse_call(0);
      mouse_call(1);
      mouse_call(4, 100, 150);
    }
    if (command == 'd') {
      if (!graphics) open_graphics();
      graphics = true;
      int colour = 1;
      while (!pc::kbhit()) {
        pc::setcolor(colour);
        colour = colour % 15 + 1;
        pc::line(pc::rand15() % 640, pc::rand15() % 480, pc::rand15() % 640, pc::rand15() % 480);
      }
    }
  }
}
