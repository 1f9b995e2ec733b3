#include "files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "keycode.h"
#include "pc/console.h"
#include "pc/files.h"
#include "pc/system.h"

namespace quorimax {

namespace {

constexpr int PAGE_LINES = 23;
constexpr int LINE_WIDTH = 80;

// Listing layout: names in columns of at least this width, and this many
// lines of names to a screen. The name prompt that follows the last screen
// takes ten of the 25 rows and Enter one more, so fourteen lines of names
// stay in view above it until the name is in.
constexpr std::size_t LIST_COLUMN = 16;
constexpr int LIST_LINES = 14;

// A name as the listing shows it: control characters (a line end, a
// carriage return, a backspace) would move the console's cursor rather than
// show, so each stands as '?', and a name too long for one screen line is
// cut rather than wrapped.
std::string shown_name(const std::string& name) {
  std::string shown = name.substr(0, LINE_WIDTH - 1);
  for (char& c : shown) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code == 0x7F) c = '?';
  }
  return shown;
}

bool quits_reading(int key) { return key == 'q' || key == 'Q' || key == KEY_ESC; }

}  // namespace

void inform(const char* filename) {
  int col = 0;
  int row = 0;
  int newline = 0;
  pc::clrscr();
  std::FILE* fp = pc::open_shipped_file(filename, "r");
  // What opens but cannot be read (a directory of that name) is as good as
  // missing.
  int c = fp != nullptr ? std::getc(fp) : EOF;
  if (fp == nullptr || (c == EOF && std::ferror(fp))) {
    if (fp != nullptr) std::fclose(fp);
    pc::printf("Can't find file %s.  Press ENTER to continue.\n", filename);
    waitkey();
    return;
  }
  for (; c != EOF; c = std::getc(fp)) {
    // Read as a text file: a carriage return before a line end is not text.
    if (c == '\r') continue;
    if (newline) {
      if (c != ' ') pc::putchar(c);
      newline = 0;
    } else {
      pc::putchar(c);
    }
    ++col;
    if (c == '\n') {
      col = 0;
      ++row;
    }
    if (col == LINE_WIDTH) {
      pc::putchar('\n');
      col = 0;
      ++row;
      newline = 1;
    }
    if (row == PAGE_LINES) {
      // A page always ends at the start of a line. The separator starts
      // there rather than one line lower, so that 23 lines, the separator and
      // the prompt fill the 25 rows exactly and the page's first line does
      // not scroll away before it is read.
      pc::printf("-----------------------------------------\n");
      pc::printf(" Press ENTER for more.  Press Q to quit reading.");
      const int key = waitkey();
      if (quits_reading(key)) {
        std::fclose(fp);
        return;
      }
      row = 0;
      col = 0;
      pc::clrscr();
    }
  }
  pc::printf("\n----------------------------------------\n");
  pc::printf("       Press ENTER to continue.");
  waitkey();
  std::fclose(fp);
}

std::vector<std::string> matching_names(const char* ext) {
  std::vector<std::string> names;
  const std::size_t ext_length = std::strlen(ext);
  for (std::string& name : pc::list_user_files()) {
    if (name.size() > ext_length && name.compare(name.size() - ext_length, ext_length, ext) == 0) {
      names.push_back(std::move(name));
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

void list_files(const char* ext) {
  const std::vector<std::string> names = matching_names(ext);
  if (names.empty()) {
    pc::printf("\nNo *%s files here.\n", ext);
    return;
  }
  // Columns fit the longest name; the last name on a line is not padded,
  // and a line stays short of the 80th column, where the console would wrap.
  std::size_t longest = 0;
  for (const std::string& name : names) longest = std::max(longest, name.size());
  longest = std::min<std::size_t>(longest, LINE_WIDTH - 1);
  const std::size_t column = std::max(LIST_COLUMN, longest + 2);
  const std::size_t per_line = 1 + (LINE_WIDTH - 1 - longest) / column;
  int lines = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool last_on_line = (i + 1) % per_line == 0 || i + 1 == names.size();
    const std::string shown = shown_name(names[i]);
    if (!last_on_line) {
      pc::printf("%-*s", static_cast<int>(column), shown.c_str());
      continue;
    }
    pc::printf("%s\n", shown.c_str());
    ++lines;
    if (lines == LIST_LINES && i + 1 < names.size()) {
      pc::printf("-- More: press a key --");
      waitkey();
      pc::clrscr();
      lines = 0;
    }
  }
}

}  // namespace quorimax
