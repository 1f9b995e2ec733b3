#include "file_names.h"

#include <cstdint>

#include "cp437.h"
#include "pc/font.h"

namespace pc::detail {

std::string host_name(const char* name) {
  std::string host;
  for (; *name; ++name) {
    const auto code = static_cast<std::uint8_t>(*name);
    if (code < 0x80) host += static_cast<char>(code);
    else append_utf8(host, cp437_to_unicode(code));
  }
  return host;
}

std::string program_name(const std::string& name) {
  std::string program;
  for (std::size_t at = 0; at < name.size();) {
    const std::optional<char32_t> character = decode_utf8(name, at);
    if (character && *character < 0x80) {
      program += static_cast<char>(*character);
      continue;
    }
    // Only the codes from 0x80 up stand for characters in a name: below,
    // a name's bytes are ASCII, as host_name writes them.
    const int code = character ? unicode_to_cp437(*character) : -1;
    program += code >= 0x80 ? static_cast<char>(code) : '?';
  }
  return program;
}

}  // namespace pc::detail
