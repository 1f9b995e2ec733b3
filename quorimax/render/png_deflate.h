// A band of a PNG's filtered rows deflated on its own, so that bands can be
// compressed on different threads at once: each is a raw deflate stream
// ended on a byte boundary (the last one with the final block), so that
// written one after another they make one zlib stream's data. Its Adler-32
// and length let the writer combine the stream's checksum in order, and
// its CRC is that of an IDAT chunk holding exactly these bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorimax::render {

struct DeflatedBand {
  std::vector<std::uint8_t> data;
  std::uint32_t adler = 1;   // of the rows before compression
  std::size_t length = 0;    // bytes of the rows before compression
  std::uint32_t crc = 0;     // of "IDAT" and data
};

DeflatedBand deflate_band(const std::vector<std::uint8_t>& rows, bool last);

}  // namespace quorimax::render
