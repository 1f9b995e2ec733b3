#include "png_output.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace quorimax::render {

namespace {

png_structp as_png(void* p) { return static_cast<png_structp>(p); }
png_infop as_info(void* p) { return static_cast<png_infop>(p); }

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// libpng reports through these; a write that comes up short (a full disk)
// becomes a libpng error, which unwinds to the setjmp of the call.
void write_data(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, length, file) != length) png_error(png, std::strerror(errno));
}

void flush_data(png_structp png) {
  auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
  if (std::fflush(file) != 0) png_error(png, std::strerror(errno));
}

void on_error(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = message;
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

}  // namespace

PngOutput::~PngOutput() { Abandon(); }

bool PngOutput::fail(const std::string& message) {
  error_ = message;
  Abandon();
  return false;
}

bool PngOutput::Create(const std::string& path) {
  path_ = path;
  const std::string dir = directory_of(path);
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) return fail("cannot write " + path + ": no directory " + dir);
  if (!S_ISDIR(st.st_mode)) return fail("cannot write " + path + ": " + dir + " is not a directory");
  // Short whatever the output's name, which may be as long as the file
  // system allows by itself.
  std::string pattern = dir + "/.quorimax-render-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return fail("cannot write in " + dir + ": " + std::strerror(errno));
  temp_ = pattern;
  // mkstemp makes the file private; a picture gets the usual permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    ::close(fd);
    return fail("cannot write in " + dir + ": " + std::strerror(errno));
  }
  return true;
}

bool PngOutput::Begin(int width, int height, const PngFormat& format) {
  width_ = width;
  format_ = format;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error_, on_error, on_warning);
  if (png == nullptr) return fail("out of memory");
  png_ = png;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) return fail("out of memory");
  info_ = info;
  if (setjmp(png_jmpbuf(png))) return fail("cannot write " + path_ + ": " + error_);
  png_set_write_fn(png, file_, write_data, flush_data);
  switch (format.kind) {
    case PngFormat::indexed16: {
      png_set_IHDR(png, info, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                   PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      png_color palette[16];
      for (int i = 0; i < 16; ++i)
        palette[i] = png_color{kExplorerColours[i].r, kExplorerColours[i].g, kExplorerColours[i].b};
      png_set_PLTE(png, info, palette, 16);
      row_.resize(static_cast<std::size_t>(width + 1) / 2);
      break;
    }
    case PngFormat::grey:
      png_set_IHDR(png, info, width, height, format.bits, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                   PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      row_.resize(static_cast<std::size_t>(width) * format.bits / 8);
      break;
    case PngFormat::rgb:
      png_set_IHDR(png, info, width, height, format.bits, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                   PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      row_.resize(static_cast<std::size_t>(width) * 3 * format.bits / 8);
      break;
  }
  png_write_info(png, info);
  return true;
}

bool PngOutput::Write_row(const std::uint16_t* values) {
  png_structp png = as_png(png_);
  if (setjmp(png_jmpbuf(png))) return fail("cannot write " + path_ + ": " + error_);
  const int channels = format_.kind == PngFormat::rgb ? 3 : 1;
  if (format_.kind == PngFormat::indexed16) {
    // Two pixels a byte, the left one in the high half.
    std::memset(row_.data(), 0, row_.size());
    for (int x = 0; x < width_; ++x)
      row_[x / 2] |= static_cast<std::uint8_t>((values[x] & 0x0F) << (x % 2 == 0 ? 4 : 0));
  } else if (format_.bits == 8) {
    for (int i = 0; i < width_ * channels; ++i) row_[i] = static_cast<std::uint8_t>(values[i] >> 8);
  } else {
    // PNG keeps 16-bit samples most significant byte first.
    for (int i = 0; i < width_ * channels; ++i) {
      row_[2 * i] = static_cast<std::uint8_t>(values[i] >> 8);
      row_[2 * i + 1] = static_cast<std::uint8_t>(values[i] & 0xFF);
    }
  }
  png_write_row(png, row_.data());
  return true;
}

bool PngOutput::Commit(bool replace) {
  png_structp png = as_png(png_);
  if (setjmp(png_jmpbuf(png))) return fail("cannot write " + path_ + ": " + error_);
  png_write_end(png, as_info(info_));
  png_infop info = as_info(info_);
  png_destroy_write_struct(&png, &info);
  png_ = nullptr;
  info_ = nullptr;
  // The data must be on the disk before the name points at it.
  if (std::fflush(file_) != 0 || ::fsync(::fileno(file_)) != 0) {
    const int err = errno;
    return fail("cannot write " + path_ + ": " + std::strerror(err));
  }
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0) return fail("cannot write " + path_ + ": " + std::strerror(errno));
  const int renamed = replace ? std::rename(temp_.c_str(), path_.c_str())
                              : ::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE);
  if (renamed != 0) {
    const int err = errno;
    if (err == EEXIST) return fail(path_ + " exists: add --force to overwrite it");
    return fail("cannot write " + path_ + ": " + std::strerror(err));
  }
  temp_.clear();
  return true;
}

void PngOutput::Abandon() {
  if (png_ != nullptr) {
    png_structp png = as_png(png_);
    png_infop info = as_info(info_);
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    png_ = nullptr;
    info_ = nullptr;
  }
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

}  // namespace quorimax::render
