/*
 * Puts a stdio stream in front of a FileWriter, so code that writes to a FILE gets a file that
 * appears under its name only at commit. stdio's buffer drains through write_cookie and
 * seek_cookie, which keep the position, the length and the first failure in the object. commit
 * flushes, closes the stream and then has the writer finish; abandon drops both.
 */
#include "output_file.h"

#include <cerrno>
#include <cstring>

namespace pc::hostlib {
namespace {

// The path of the file called name in path's folder.
std::string beside(const std::string& path, const std::string& name) {
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the folder part is empty.
  return path.substr(0, path.find_last_of('/') + 1) + name;
}

}  // namespace

OutputFile::~OutputFile() { abandon(); }

ssize_t OutputFile::write_cookie(void* cookie, const char* data, std::size_t size) {
  auto* file = static_cast<OutputFile*>(cookie);
  // The first failure sticks: later writes are refused, so no data lands after a gap and commit
  // can report the original cause.
  if (file->failure_ != 0) {
    errno = file->failure_;
    return -1;
  }
  // Writing at the end appends; after a seek back, it overwrites in place.
  const bool written = file->position_ == file->length_ ? file->writer_.write(data, size)
                                                        : file->writer_.write_at(file->position_, data, size);
  if (!written) {
    file->failure_ = file->writer_.error() != 0 ? file->writer_.error() : EIO;
    errno = file->failure_;
    return -1;
  }
  file->position_ += size;
  if (file->position_ > file->length_) file->length_ = file->position_;
  return static_cast<ssize_t>(size);
}

int OutputFile::seek_cookie(void* cookie, off64_t* offset, int whence) {
  auto* file = static_cast<OutputFile*>(cookie);
  const off64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<off64_t>(file->position_)
                                            : static_cast<off64_t>(file->length_);
  const off64_t to = base + *offset;
  // Only over what was written: a hole would need the writer to fill it.
  if (to < 0 || static_cast<std::uint64_t>(to) > file->length_) {
    errno = EINVAL;
    return -1;
  }
  file->position_ = static_cast<std::uint64_t>(to);
  *offset = to;
  return 0;
}

bool OutputFile::open(const std::string& path, std::string& reason, writer::Existing existing) {
  abandon();
  path_ = path;
  while (!writer_.open(path_, existing)) {
    // A name taken before the file could be opened moves it on too.
    const std::string next = writer_.error() == EEXIST && next_name_ ? next_name_() : "";
    // Being offered the same name again ends the loop, which could otherwise go on forever.
    if (next.empty() || next == path_.substr(path_.find_last_of('/') + 1)) {
      reason = writer_.reason();
      return false;
    }
    path_ = beside(path_, next);
  }
  position_ = length_ = 0;
  failure_ = 0;
  cookie_io_functions_t functions{};
  functions.write = &OutputFile::write_cookie;
  functions.seek = &OutputFile::seek_cookie;
  // The stream keeps this object's address, so the object must not move while it is open. No close
  // function is given: fclose leaves the writer open for commit or abandon.
  stream_ = fopencookie(this, "wb", functions);
  if (!stream_) {
    reason = std::strerror(errno);
    writer_.abandon();
    return false;
  }
  return true;
}

bool OutputFile::commit(std::string& reason) {
  if (!stream_) {
    reason = std::strerror(EBADF);
    return false;
  }
  // Flushing first brings out failures of data still in the buffer, before the file can take its
  // name.
  const bool flushed = std::fflush(stream_) == 0 && failure_ == 0;
  std::fclose(stream_);
  stream_ = nullptr;
  if (!flushed) {
    reason = std::strerror(failure_ != 0 ? failure_ : EIO);
    writer_.abandon();
    return false;
  }
  // Each name taken meanwhile moves the file on to the next one.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    if (writer_.commit()) return true;
    if (writer_.error() != EEXIST || !writer_.is_open() || !next_name_) break;
    const std::string next = next_name_();
    if (next.empty() || !writer_.retarget(next)) break;
    path_ = beside(path_, next);
  }
  reason = writer_.reason();
  writer_.abandon();
  return false;
}

void OutputFile::abandon() {
  if (stream_) {
    // fclose flushes through write_cookie, which refuses the data once a failure is set. The
    // stream has to go before the writer it writes to.
    failure_ = ECANCELED;  // what stdio still holds goes nowhere
    std::fclose(stream_);
    stream_ = nullptr;
  }
  writer_.abandon();
}

}  // namespace pc::hostlib
