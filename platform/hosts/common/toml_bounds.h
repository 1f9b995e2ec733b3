// What the settings reader lets reach the TOML parser. Debian's toml++
// 3.3.0 recurses once a level of nesting (so a file of [a.a.a...] overflows
// the stack), reaches undefined behaviour on some characters outside ASCII
// where it looks for white space, and aborts a debug build on a NUL. A
// settings file of ours is a few lines of ASCII, so the parser only ever
// gets ASCII text, shallowly nested, with no control characters.
#pragma once

#include <string>
#include <string_view>

namespace pc::hostlib {

constexpr int kMaxTomlDepth = 16;

// True when text is well-formed UTF-8, has no control characters but tabs
// and line ends, characters outside ASCII only in comments, and nothing
// nested deeper than kMaxTomlDepth (tables, arrays, dotted keys); then
// parser_text is the text with the comments' contents left out (the lines
// stay where they were). Otherwise false, with a one-line reason that
// starts "line N: ".
bool bound_toml_text(std::string_view text, std::string& parser_text, std::string& why);

}  // namespace pc::hostlib
