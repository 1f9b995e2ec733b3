#include "png_output.h"

#include <fcntl.h>
#include <zlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quorimax::render {

namespace {

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

}  // namespace

PngOutput::~PngOutput() { abandon(); }

bool PngOutput::fail(const std::string& message) {
  error_ = message;
  abandon();
  return false;
}

bool PngOutput::create(const std::string& path) {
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

bool PngOutput::chunk(const char* name, const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
  std::vector<std::uint8_t> head;
  put32(head, static_cast<std::uint32_t>(size));
  head.insert(head.end(), name, name + 4);
  std::vector<std::uint8_t> tail;
  put32(tail, crc);
  if (std::fwrite(head.data(), 1, head.size(), file_) != head.size() ||
      (size > 0 && std::fwrite(data, 1, size, file_) != size) || std::fwrite(tail.data(), 1, 4, file_) != 4)
    return fail("cannot write " + path_ + ": " + std::strerror(errno));
  return true;
}

bool PngOutput::chunk(const char* name, const std::vector<std::uint8_t>& data) {
  const auto* n = reinterpret_cast<const Bytef*>(name);
  uLong crc = crc32(crc32(0, nullptr, 0), n, 4);
  // A null buffer would start the CRC over rather than add nothing.
  if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  return chunk(name, data.data(), data.size(), static_cast<std::uint32_t>(crc));
}

bool PngOutput::write_header(int width, int height, const PngFormat& format) {
  width_ = width;
  format_ = format;
  adler_ = 1;
  static const std::uint8_t kSignature[] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
  if (std::fwrite(kSignature, 1, sizeof kSignature, file_) != sizeof kSignature)
    return fail("cannot write " + path_ + ": " + std::strerror(errno));
  std::vector<std::uint8_t> header;
  put32(header, static_cast<std::uint32_t>(width));
  put32(header, static_cast<std::uint32_t>(height));
  const std::uint8_t colour_type = format.kind == PngFormat::indexed16 ? 3 : format.kind == PngFormat::grey ? 0 : 2;
  // Bit depth, colour type, deflate, adaptive filtering, no interlace.
  header.insert(header.end(), {static_cast<std::uint8_t>(format.bits), colour_type, 0, 0, 0});
  if (!chunk("IHDR", header)) return false;
  if (format.kind == PngFormat::indexed16) {
    std::vector<std::uint8_t> palette;
    for (const auto& c : kExplorerColours) palette.insert(palette.end(), {c.r, c.g, c.b});
    if (!chunk("PLTE", palette)) return false;
  }
  // The zlib header of the bands' one stream: deflate, a 32K window.
  return chunk("IDAT", std::vector<std::uint8_t>{0x78, 0x9C});
}

std::size_t PngOutput::row_bytes() const {
  const std::size_t w = static_cast<std::size_t>(width_);
  switch (format_.kind) {
    case PngFormat::indexed16: return 1 + (w + 1) / 2;
    case PngFormat::grey: return 1 + w * format_.bits / 8;
    case PngFormat::rgb: return 1 + w * 3 * format_.bits / 8;
  }
  return 1;
}

void PngOutput::pack_row(const std::uint16_t* values, std::uint8_t* out) const {
  *out++ = 0;  // no filter: the rows are mostly black and deflate well as they are
  const int channels = format_.kind == PngFormat::rgb ? 3 : 1;
  if (format_.kind == PngFormat::indexed16) {
    // Two pixels a byte, the left one in the high half.
    std::memset(out, 0, row_bytes() - 1);
    for (int x = 0; x < width_; ++x)
      out[x / 2] |= static_cast<std::uint8_t>((values[x] & 0x0F) << (x % 2 == 0 ? 4 : 0));
  } else if (format_.bits == 8) {
    for (int i = 0; i < width_ * channels; ++i) out[i] = static_cast<std::uint8_t>(values[i] >> 8);
  } else {
    // PNG keeps 16-bit samples most significant byte first.
    for (int i = 0; i < width_ * channels; ++i) {
      out[2 * i] = static_cast<std::uint8_t>(values[i] >> 8);
      out[2 * i + 1] = static_cast<std::uint8_t>(values[i] & 0xFF);
    }
  }
}

bool PngOutput::write_band(const DeflatedBand& band) {
  adler_ = static_cast<std::uint32_t>(adler32_combine(adler_, band.adler, static_cast<z_off_t>(band.length)));
  return chunk("IDAT", band.data.data(), band.data.size(), band.crc);
}

bool PngOutput::commit(bool replace) {
  std::vector<std::uint8_t> checksum;
  put32(checksum, adler_);
  if (!chunk("IDAT", checksum) || !chunk("IEND", std::vector<std::uint8_t>{})) return false;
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

void PngOutput::abandon() {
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
