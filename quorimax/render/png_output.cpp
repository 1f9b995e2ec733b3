/*
 * Wraps deflated bands of rows in PNG chunks and sends every byte through one file writer. The
 * calls go create, write_header, write_band for each band from top to bottom, then commit. The
 * width and format kept by write_header decide what row_bytes and pack_row do, so it must come
 * before them. A checksum runs along with the bands and closes the zlib stream in commit. Failures
 * go through fail, which keeps the message and abandons the file.
 */
#include "png_output.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "output_place.h"

namespace quorimax::render {

namespace {

// Most significant byte first, as PNG and zlib store numbers: 13 becomes 0, 0, 0, 13.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

}  // namespace

PngOutput::~PngOutput() { abandon(); }

// The message is built before this runs, so a reason taken from the writer is read before abandon
// touches it.
bool PngOutput::fail(const std::string& message) {
  error_ = message;
  abandon();
  return false;
}

bool PngOutput::create(const std::string& path, bool replace) {
  path_ = path;
  if (const std::string missing = missing_directory(path); !missing.empty()) return fail(missing);
  if (writer_.open(path, replace ? pc::writer::Existing::replace : pc::writer::Existing::keep)) return true;
  return fail(open_failure(writer_, path));
}

bool PngOutput::write(const void* data, std::size_t size) {
  if (writer_.write(data, size)) return true;
  return fail("cannot write " + path_ + ": " + writer_.reason());
}

// The length counts the data alone, while the CRC must cover the name and the data. Empty data is
// skipped, so IEND passes no null pointer to the writer.
bool PngOutput::chunk(const char* name, const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
  std::vector<std::uint8_t> head;
  put32(head, static_cast<std::uint32_t>(size));
  head.insert(head.end(), name, name + 4);
  std::vector<std::uint8_t> tail;
  put32(tail, crc);
  return write(head.data(), head.size()) && (size == 0 || write(data, size)) && write(tail.data(), 4);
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
  // 1 is the Adler-32 of no bytes, the start that the bands are combined onto.
  adler_ = 1;
  static const std::uint8_t kSignature[] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
  if (!write(kSignature, sizeof kSignature)) return false;
  std::vector<std::uint8_t> header;
  put32(header, static_cast<std::uint32_t>(width));
  put32(header, static_cast<std::uint32_t>(height));
  const std::uint8_t colour_type = format.kind == PngFormat::indexed16 ? 3 : format.kind == PngFormat::grey ? 0 : 2;
  // Bit depth, colour type, deflate, adaptive filtering, no interlace.
  header.insert(header.end(), {static_cast<std::uint8_t>(format.bits), colour_type, 0, 0, 0});
  if (!chunk("IHDR", header)) return false;
  // Indexed pixels need their palette before the first IDAT.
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
    // An odd width rounds up to a whole byte: 5 pixels take 3 bytes, plus 1 for the filter type.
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
    const int pairs = width_ / 2;
    for (int i = 0; i < pairs; ++i)
      out[i] = static_cast<std::uint8_t>((values[2 * i] & 0x0F) << 4 | (values[2 * i + 1] & 0x0F));
    // The last pixel of an odd row has no partner, so the low half stays 0.
    if (width_ % 2 != 0) out[pairs] = static_cast<std::uint8_t>((values[width_ - 1] & 0x0F) << 4);
  } else if (format_.bits == 8) {
    // Keeps the high byte, so 65535 becomes 255.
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
  // Combining depends on order and on the uncompressed length, so bands must arrive top to bottom.
  adler_ = static_cast<std::uint32_t>(adler32_combine(adler_, band.adler, static_cast<z_off_t>(band.length)));
  return chunk("IDAT", band.data.data(), band.data.size(), band.crc);
}

bool PngOutput::commit() {
  std::vector<std::uint8_t> checksum;
  // The zlib stream ends with the checksum of the uncompressed rows. It can have an IDAT of its
  // own because readers join their contents.
  put32(checksum, adler_);
  if (!chunk("IDAT", checksum) || !chunk("IEND", std::vector<std::uint8_t>{})) return false;
  if (writer_.commit()) return true;
  if (writer_.error() == EEXIST) return fail(path_ + " exists: add --force to overwrite it");
  return fail("cannot write " + path_ + ": " + writer_.reason());
}

void PngOutput::abandon() { writer_.abandon(); }

}  // namespace quorimax::render
