// The text console: what a program printed and read on the DOS screen.
//
// In the 80x25 text mode output goes to the character cells; while a
// graphics mode is up it is drawn onto the graphics screen in the 8x8 font,
// as the BIOS teletype did. Output wraps at the last column and scrolls at
// the bottom line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>

namespace pc {

void clrscr();
// The C library's formatting, written to the console.
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int putchar(int c);
int puts(const char* text);  // text and a line end
// An output stream onto the console, with the stream defaults of a freshly
// opened stream (general notation, precision 6).
std::ostream& cout();

// Keyboard, as DOS delivered it: a character code, or 0 followed by the BIOS
// scan code for an extended key.
int kbhit();  // non-zero when a key is waiting; never blocks
int getch();  // waits for a key; no echo

// Reads one word as scanf("%s") does on a console: echoes what is typed,
// Backspace edits, Enter ends the line; leading blanks and empty lines are
// skipped and the word ends at the first blank. At most size - 1 characters
// are stored, then a terminator. Returns the number of characters typed in
// the word (which may exceed what was stored).
std::size_t read_word(char* buffer, std::size_t size);

// Character cells, 1-based and inclusive, two bytes a cell (character, then
// attribute), as conio's gettext/puttext. Return 1 on success, 0 when the
// rectangle leaves the screen.
int gettext(int left, int top, int right, int bottom, void* destination);
int puttext(int left, int top, int right, int bottom, const void* source);

}  // namespace pc
