/*
 * Translates names between code page 437 and UTF-8, and finds the existing file a name means when
 * only its case differs. Callers convert to the host's form first and match afterwards, since
 * matching compares bytes with directory entries. A path is resolved from the left, each part
 * looked up in the folder matched so far.
 */
#include "file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>

#include "pc_codec/text_codec.h"

namespace pc::detail {

std::string host_name(const char* name) {
  std::string host;
  for (; *name; ++name) {
    const auto code = static_cast<std::uint8_t>(*name);
    if (code < 0x80) host += static_cast<char>(code);
    else append_utf8(host, cp437_to_unicode_char(code));
  }
  return host;
}

std::string program_name(const std::string& name) {
  std::string program;
  for (std::size_t at = 0; at < name.size();) {
    // The loop has no step of its own: decode_utf8 moves at forward, past a malformed byte too.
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

namespace {

bool exists(const std::string& path) {
  // lstat looks at a link itself, so one that leads nowhere still counts as existing.
  struct stat status;
  return lstat(path.c_str(), &status) == 0;
}

bool same_but_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Bytes from 0x80 up pass unchanged, so accented letters must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The entry of folder ("" for the current one) that is `part` but for
// case, or empty.
std::string entry_like(const std::string& folder, const std::string& part) {
  DIR* listing = opendir(folder.empty() ? "." : folder.c_str());
  if (!listing) return "";
  std::string found;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    // readdir promises no order; keeping the smallest name makes the choice repeatable: README
    // wins over Readme.
    if (same_but_case(name, part) && (found.empty() || name < found)) found = name;
  }
  closedir(listing);
  return found;
}

}  // namespace

std::string matching_case(const std::string& path) {
  if (path.empty() || exists(path)) return path;
  std::string matched = path[0] == '/' ? "/" : "";
  bool found_so_far = true;  // past a part that matched nothing, nothing can
  // With docs/a.txt on disk, DOCS/A.TXT grows as docs/ and then docs/a.txt.
  for (std::size_t at = matched.size(); at <= path.size();) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(at, end - at);
    std::string taken = part;
    if (found_so_far && !part.empty() && part != "." && part != ".." && !exists(matched + part)) {
      const std::string like = entry_like(matched, part);
      if (like.empty()) found_so_far = false;
      else taken = like;
    }
    matched += taken;
    if (end < path.size()) matched += '/';
    at = end + 1;
  }
  return matched;
}

}  // namespace pc::detail
