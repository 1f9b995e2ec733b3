/*
 * Copies a text file to the screen a character at a time, keeping its own column and row counts to
 * decide where to break lines and pause.
 */
#include "help.h"

#include <cstdint>
#include <cstdio>

#include "keyboard.h"
#include "pc/console.h"
#include "pc/system.h"

namespace zolt {

namespace {

constexpr int WRAPCOLUMN = 70;
constexpr int PAGELINES = 22;

}  // namespace

void inform(const char* filename) {
  pc::clrscr();
  std::FILE* fp = pc::open_shipped_file(filename, "r");
  if (fp == nullptr) {
    cantfind(filename);
    return;
  }
  std::int16_t col = 0;
  std::int16_t row = 0;
  std::int16_t newline = 0;  // a break was just made: one space is dropped
  int c = 0;
  while ((c = std::fgetc(fp)) != EOF) {
    if (!(newline == 1 && c == ' ')) pc::putchar(c);
    newline = 0;
    col = col + 1;
    if (c == '\n') {
      col = 0;
      row = row + 1;
    }
    // The space is already printed when the break comes: a word ending in column 74 is finished,
    // its space takes column 75, and the next word starts a new row.
    if (col > WRAPCOLUMN && c == ' ') {
      pc::putchar('\n');
      col = 0;
      row = row + 1;
      newline = 1;
    }
    // Equality is enough, since one character, either a newline or a space, adds at most one row.
    if (row == PAGELINES) {
      pc::printf("\n-----------------------------------------\n");
      pc::printf("       Press any key for more.");
      readkeyword();
      row = 0;
      col = 0;
      pc::clrscr();
    }
  }
  pc::printf("\n----------------------------------------\n");
  pc::printf("       Press any key to continue.");
  readkeyword();
  std::fclose(fp);
}

void cantfind(const char* filename) {
  pc::printf("Can't find file %s.  Press any key to continue.\n", filename);
  readkeyword();
}

}  // namespace zolt
