#include "params.h"

#include <cstdio>

#include "globals.h"
#include "help.h"
#include "keyboard.h"
#include "pc/console.h"
#include "screen.h"

namespace zolt {

namespace {

// Room for a name with a path; the suggested form needs twelve characters.
constexpr std::size_t NAMESIZE = 80;

}  // namespace

void readparams(const char* filename, Source source) {
  if (!readparamfile(filename, source)) cantfind(filename);
}

void writeparams(const char* filename) {
  if (writeparamfile(filename)) return;
  // Nothing was written: an earlier file of the name is as it was.
  pc::printf("File creation error.  Press any key to continue.\n");
  readkeyword();
}

const char* pickaname() {
  static char name[NAMESIZE];
  entertextmode();
  pc::printf("Give the name of the parameter file you wish write or read.\n");
  pc::printf("Specify the name as up to eight characters, followed by a period,\n");
  pc::printf("followed by the three letters prm.  Like: myzolt.prm\n");
  pc::printf("Press Enter when you are done.\n");
  // A name longer than the buffer is refused, and asked for again.
  while (pc::read_word(name, sizeof name) >= sizeof name) {
    pc::printf("That name is too long: at most %zu characters.  Try again.\n", sizeof name - 1);
  }
  return name;
}

void showparams() {
  while (showflag == 1) {
    pc::clrscr();
    pc::printf("Use the suggested keys to change parameter values.\n");
    pc::printf("To go to graphics, press Enter.\n");
    pc::printf("\n");
    pc::printf("a,A.  alpha is %f\n", alpha);
    pc::printf("b,B.  beta is %f\n", beta);
    pc::printf("f,F,g,G,s.  Flavor is %d\n", flavor);
    pc::printf("i,I,m.  xwindow is %f to %f, ywindow is %f to %f\n", lox, hix, loy, hiy);
    pc::printf("d,D.  ds is %f\n", h);
    pc::printf("n,N.  iterations per point is %d\n", maxiteration);
    pc::printf("t. Steptype is %d\n", steptype);
    docommand(readkeyword());
  }
}

}  // namespace zolt
