#include "kept_attributes.h"

#include <cerrno>
#include <cstring>
#include <vector>

#if __has_include(<sys/xattr.h>) && !defined(__EMSCRIPTEN__)
#include <sys/xattr.h>
#define PC_WRITER_ATTRIBUTES 1
#endif

namespace pc::writer::detail {

#ifdef PC_WRITER_ATTRIBUTES

namespace {

// One way to read a file's attributes: through its descriptor, or, for a
// file the user may not open, by a name that does not follow links.
class Source {
 public:
  Source(int directory_fd, const std::string& base, int fd)
      : fd_(fd), path_("/proc/self/fd/" + std::to_string(directory_fd) + "/" + base) {}
  ssize_t list(char* names, std::size_t size) const {
    return fd_ >= 0 ? flistxattr(fd_, names, size) : llistxattr(path_.c_str(), names, size);
  }
  ssize_t get(const char* name, void* value, std::size_t size) const {
    return fd_ >= 0 ? fgetxattr(fd_, name, value, size) : lgetxattr(path_.c_str(), name, value, size);
  }

 private:
  int fd_;
  std::string path_;
};

// The names, each ending in NUL; false when they could not be read. A
// file system that keeps none has none.
template <typename List>
bool names_of(const List& list, std::vector<char>& names) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    const ssize_t size = list(nullptr, 0);
    if (size < 0) {
      names.clear();
      return errno == ENOTSUP;
    }
    names.resize(static_cast<std::size_t>(size));
    const ssize_t got = list(names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;  // ERANGE: it grew in between
  }
  return false;
}

template <typename Visit>
void each_name(const std::vector<char>& names, Visit visit) {
  for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) visit(names.data() + at);
}

bool listed(const std::vector<char>& names, const char* name) {
  bool found = false;
  each_name(names, [&](const char* each) { found = found || std::strcmp(each, name) == 0; });
  return found;
}

}  // namespace

bool copy_attributes(int directory_fd, const std::string& base, int from, int to, const char* ignored) {
  const Source source(directory_fd, base, from);
  std::vector<char> wanted, present;
  if (!names_of([&](char* names, std::size_t size) { return source.list(names, size); }, wanted)) return false;
  // What the new file has already (an access list inherited from the
  // directory's default) but the old one had not goes.
  names_of([&](char* names, std::size_t size) { return flistxattr(to, names, size); }, present);
  bool kept = true;
  each_name(present, [&](const char* name) {
    if (std::strcmp(name, ignored) != 0 && !listed(wanted, name) && fremovexattr(to, name) != 0) kept = false;
  });
  std::vector<char> value;
  each_name(wanted, [&](const char* name) {
    if (!kept || std::strcmp(name, ignored) == 0) return;
    const ssize_t size = source.get(name, nullptr, 0);
    value.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    const ssize_t got = size < 0 ? -1 : source.get(name, value.data(), value.size());
    kept = got >= 0 && fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0) == 0;
  });
  return kept;
}

#else

bool copy_attributes(int, const std::string&, int, int, const char*) { return true; }

#endif

}  // namespace pc::writer::detail
