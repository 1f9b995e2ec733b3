// The text console: the BIOS teletype on the 80x25 text screen, or on the
// graphics screen in the 8x8 font, and line input.
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <streambuf>
#include <string>
#include <vector>

#include "machine.h"
#include "pc/console.h"

namespace pc {
namespace detail {

namespace {

// Character cells are 8x8 pixels in the graphics modes: 320x200 holds 40 columns and 25 rows,
// while 640x350 holds 80 and 43, since 350 / 8 rounds down.
int columns() { return machine.mode.text ? TEXT_COLUMNS : machine.mode.width / 8; }
int rows() { return machine.mode.text ? TEXT_ROWS : machine.mode.height / 8; }

constexpr std::uint16_t blank_cell = TEXT_ATTRIBUTE << 8 | ' ';

// Moves the contents up by one row and leaves the cursor alone; new_line has already put it on the
// last row. Every cell may have changed, so the whole screen is marked.
void scroll_up() {
  if (machine.mode.text) {
    auto& cells = machine.cells;
    std::memmove(cells.data(), cells.data() + TEXT_COLUMNS, sizeof(cells[0]) * TEXT_COLUMNS * (TEXT_ROWS - 1));
    for (int i = 0; i < TEXT_COLUMNS; ++i) cells[TEXT_COLUMNS * (TEXT_ROWS - 1) + i] = blank_cell;
  } else {
    // The graphics screen moves up one character row; the new row is blank.
    const auto width = static_cast<std::size_t>(machine.mode.width);
    // Only whole character rows take part: with 350 lines that is 43 * 8 = 344, and the 6 lines
    // below neither move nor get cleared.
    const auto used_rows = static_cast<std::size_t>(rows()) * 8;
    std::uint8_t* pixels = machine.framebuffer.data();
    // Source and destination overlap, hence memmove.
    std::memmove(pixels, pixels + width * 8, width * (used_rows - 8));
    std::memset(pixels + width * (used_rows - 8), 0, width * 8);
  }
  touch();
}

// Draws at the cursor without moving it; put_one advances it afterwards. The cursor must be inside
// the screen, as the cell index is not checked here.
void write_cell(std::uint8_t code) {
  const int column = machine.console_column, row = machine.console_row;
  if (machine.mode.text) {
    machine.cells[row * TEXT_COLUMNS + column] = static_cast<std::uint16_t>(TEXT_ATTRIBUTE << 8 | code);
    touch_pixel(column, row);
  } else {
    // As the BIOS did: the glyph in the highest colour on the background.
    draw_glyph(column * 8, row * 8, code, std::min(machine.colour_mask, 15), 1, 0);
  }
}

void new_line() {
  machine.console_column = 0;
  if (++machine.console_row >= rows()) {
    machine.console_row = rows() - 1;
    scroll_up();
  }
}

void put_one(std::uint8_t code) {
  switch (code) {
    case '\n':  // the C library turns a line end into CR LF on the console
      new_line();
      break;
    case '\r':
      machine.console_column = 0;
      break;
    case '\b':
      // Backspace only moves the cursor: it erases nothing and stops at the left edge, without
      // going back to the row above.
      if (machine.console_column > 0) --machine.console_column;
      break;
    case '\t':
      // At least one space is written, then more up to the next multiple of 8: column 8 goes to
      // 16. From column 78 of 80, two spaces wrap the line to column 0, which ends the loop too.
      do put_one(' ');
      while (machine.console_column % 8 != 0);
      break;
    case '\a':
      break;  // the bell is not sounded
    default:
      write_cell(code);
      // The wrap comes right after the last column is filled, so the cursor never rests beyond the
      // edge. Filling the bottom right cell therefore scrolls at once.
      if (++machine.console_column >= columns()) new_line();
      break;
  }
}

// Console output as a stream buffer, for cout().
class ConsoleBuffer : public std::streambuf {
 protected:
  // The buffer sets up no put area, so single characters arrive here and longer texts in xsputn;
  // nothing is held back that would need a flush.
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      const char ch = traits_type::to_char_type(c);
      write_console(&ch, 1);
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    write_console(text, static_cast<std::size_t>(count));
    return count;
  }
};

ConsoleBuffer console_buffer;

}  // namespace

void write_console(const char* text, std::size_t length) {
  if (length == 0) return;
  // The host gets the text as passed in, control characters included, before the screen interprets
  // it.
  if (machine.host) machine.host->console_output(text, length);
  for (std::size_t i = 0; i < length; ++i) put_one(static_cast<std::uint8_t>(text[i]));
  count_change();
}

void reset_console() {
  machine.console_column = 0;
  machine.console_row = 0;
}

}  // namespace detail

using detail::machine;

void clrscr() {
  if (machine.mode.text) {
    machine.cells.fill(detail::blank_cell);
  } else {
    const detail::VideoMode& mode = machine.mode;
    std::memset(machine.framebuffer.data(), 0, static_cast<std::size_t>(mode.width) * mode.height);
  }
  detail::reset_console();
  detail::touch();
}

int printf(const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf uses up args, so formatting a second time needs its own copy.
  va_copy(again, args);
  const int length = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (length < 0) {
    va_end(again);
    return length;
  }
  // The length leaves out the terminating null: 511 characters still fit, 512 take the vector.
  if (static_cast<std::size_t>(length) < sizeof small) {
    detail::write_console(small, static_cast<std::size_t>(length));
  } else {
    std::vector<char> large(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(large.data(), large.size(), format, again);
    detail::write_console(large.data(), static_cast<std::size_t>(length));
  }
  va_end(again);
  return length;
}

int putchar(int c) {
  const char ch = static_cast<char>(c);
  detail::write_console(&ch, 1);
  return c & 0xFF;
}

int puts(const char* text) {
  if (!text) return -1;
  detail::write_console(text, std::strlen(text));
  detail::write_console("\n", 1);
  return 1;
}

std::ostream& cout() {
  if (!machine.console_stream) machine.console_stream = std::make_unique<std::ostream>(&detail::console_buffer);
  return *machine.console_stream;
}

// The console reads whole lines (echoed, Backspace edits them, at most
// 127 characters as DOS allowed), and the word is taken from the line;
// what follows the word on that line is dropped with it.
std::size_t read_word(char* buffer, std::size_t size) {
  constexpr std::size_t line_limit = 127;
  // Cleared however the read ends, the program's end included.
  struct Reading {
    Reading() { machine.reading_word = true; }
    ~Reading() { machine.reading_word = false; }
  } reading;
  for (;;) {
    std::string line;
    for (;;) {
      const int key = getch();
      if (key == 0) {
        // The second code must be consumed here, or it would be taken as a typed character: Up
        // sends 0 and then 72, which is 'H'.
        getch();  // an extended key means nothing to line input
        continue;
      }
      if (key == '\r' || key == '\n') {
        detail::write_console("\n", 1);
        break;
      }
      if (key == '\b') {
        if (!line.empty()) {
          line.pop_back();
          // Step back, overwrite with a space, step back again, because '\b' alone leaves the
          // character on screen.
          detail::write_console("\b \b", 3);
        }
        continue;
      }
      // Enter and Backspace are handled above, so both still work on a full line.
      if ((key < ' ' && key != '\t') || line.size() >= line_limit) continue;
      line.push_back(static_cast<char>(key));
      const char echo = static_cast<char>(key);
      detail::write_console(&echo, 1);
    }
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;  // blank lines are skipped
    std::size_t end = line.find_first_of(" \t", start);
    if (end == std::string::npos) end = line.size();
    // For "  12 34" start is 2 and end is 4, so the word is "12".
    const std::size_t typed = end - start;
    if (buffer && size > 0) {
      const std::size_t stored = std::min(typed, size - 1);
      std::memcpy(buffer, line.data() + start, stored);
      buffer[stored] = '\0';
    }
    // The full length of the word, even when the buffer held less: "hello" with size 4 stores
    // "hel" and returns 5, so a caller can detect the cut.
    return typed;
  }
}

// Coordinates count from 1 and include both corners. The destination needs two bytes a cell,
// character then attribute: 4000 for the full screen. A rectangle that is not wholly on the screen
// copies nothing and returns 0.
int gettext(int left, int top, int right, int bottom, void* destination) {
  if (!destination || left < 1 || top < 1 || right > detail::TEXT_COLUMNS || bottom > detail::TEXT_ROWS ||
      left > right || top > bottom)
    return 0;
  auto* out = static_cast<std::uint8_t*>(destination);
  for (int row = top - 1; row < bottom; ++row)
    for (int column = left - 1; column < right; ++column) {
      const std::uint16_t cell = machine.cells[row * detail::TEXT_COLUMNS + column];
      *out++ = static_cast<std::uint8_t>(cell & 0xFF);
      *out++ = static_cast<std::uint8_t>(cell >> 8);
    }
  return 1;
}

int puttext(int left, int top, int right, int bottom, const void* source) {
  if (!source || left < 1 || top < 1 || right > detail::TEXT_COLUMNS || bottom > detail::TEXT_ROWS ||
      left > right || top > bottom)
    return 0;
  const auto* in = static_cast<const std::uint8_t*>(source);
  for (int row = top - 1; row < bottom; ++row)
    for (int column = left - 1; column < right; ++column) {
      // The bytes are combined explicitly, so the host's byte order does not matter: 'A' with
      // attribute 0x07 becomes 0x0741.
      machine.cells[row * detail::TEXT_COLUMNS + column] = static_cast<std::uint16_t>(in[0] | in[1] << 8);
      in += 2;
    }
  // touch counts from 0 and takes a width and height, so 1, 1, 80, 25 becomes 0, 0, 80, 25.
  detail::touch(left - 1, top - 1, right - left + 1, bottom - top + 1);
  return 1;
}

}  // namespace pc
