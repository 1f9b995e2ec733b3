/*
 * Walks the text once, with a state that tells code, comments and the four kinds of string apart.
 * Checks on the byte itself come first, in every state; then the state decides whether it is
 * dropped, counted towards the depth or just copied. The first breach ends the walk with false and
 * a reason, leaving parser_text partly filled, so its content counts only after true.
 */
#include "toml_bounds.h"

#include <cstdio>

#include "utf8.h"

namespace pc::hostlib {
namespace {

enum class In { code, comment, basic_string, literal_string, multiline_basic, multiline_literal };

std::string at_line(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

// The number of times quote repeats from text[at], at most `most`.
std::size_t quotes_at(std::string_view text, std::size_t at, char quote, std::size_t most) {
  std::size_t count = 0;
  while (count < most && at + count < text.size() && text[at + count] == quote) ++count;
  return count;
}

}  // namespace

bool bound_toml_text(std::string_view text, std::string& parser_text, std::string& why) {
  parser_text.clear();
  parser_text.reserve(text.size());
  In in = In::code;
  // Brackets stay open across lines, while dots start again on each line, and their sum is held to
  // the limit: [a.b.c] reaches 1 + 2 = 3 and still counts 2 until the line ends.
  int line = 1, brackets = 0, dots = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      std::size_t next = i;
      if (!decode_utf8(text, next)) {
        why = at_line(line, "not UTF-8 text");
        return false;
      }
      if (in != In::comment) {
        why = at_line(line, "a character outside ASCII, which only a comment may have");
        return false;
      }
      i = next;
      continue;
    }
    if (c == '\n') {
      ++line;
      dots = 0;
      // Only the multi-line strings go on past a line's end.
      if (in != In::multiline_basic && in != In::multiline_literal) in = In::code;
      parser_text += '\n';
      ++i;
      continue;
    }
    if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7F) {
      char code[8];
      std::snprintf(code, sizeof code, "0x%02X", c);
      why = at_line(line, std::string("a control character (") + code + ")");
      return false;
    }
    std::size_t length = 1;
    switch (in) {
      // This continue moves the loop on past the append below; the # itself was copied in the code
      // state, so "# note" becomes "#".
      case In::comment: ++i; continue;
      case In::code:
        if (c == '#') {
          in = In::comment;
        } else if (c == '"' || c == '\'') {
          // Two quotes are an empty string: both are copied and the state stays code.
          length = quotes_at(text, i, static_cast<char>(c), 3);
          if (length == 3) in = c == '"' ? In::multiline_basic : In::multiline_literal;
          else if (length == 1) in = c == '"' ? In::basic_string : In::literal_string;
        } else if (c == '[' || c == '{' || c == '.') {
          (c == '.' ? dots : brackets) += 1;
          if (brackets + dots > kMaxTomlDepth) {
            why = at_line(line, "nested more than " + std::to_string(kMaxTomlDepth) + " levels deep");
            return false;
          }
        } else if ((c == ']' || c == '}') && brackets > 0) {
          // A stray closer never takes the count below zero, which would give later nesting extra
          // room.
          --brackets;
        }
        break;
      case In::basic_string:
      case In::multiline_basic:
        // An escaped quote or backslash does not end the string.
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
          length = 2;
        } else if (c == '"' && in == In::basic_string) {
          in = In::code;
        } else if (c == '"' && quotes_at(text, i, '"', 3) == 3) {
          length = quotes_at(text, i, '"', 5);  // up to two quotes of the string's own before its end
          in = In::code;
        }
        break;
      case In::literal_string:
      case In::multiline_literal:
        if (c == '\'' && in == In::literal_string) {
          in = In::code;
        } else if (c == '\'' && quotes_at(text, i, '\'', 3) == 3) {
          // Of four quotes the first belongs to the string; taking only three would leave the
          // fourth to open a new string.
          length = quotes_at(text, i, '\'', 5);
          in = In::code;
        }
        break;
    }
    parser_text.append(text.substr(i, length));
    i += length;
  }
  return true;
}

}  // namespace pc::hostlib
