#include "png_deflate.h"

#include <zlib.h>

#include <new>

namespace quorimax::render {

DeflatedBand deflate_band(const std::vector<std::uint8_t>& rows, bool last) {
  DeflatedBand band;
  band.length = rows.size();
  band.adler = static_cast<std::uint32_t>(adler32(adler32(0, nullptr, 0), rows.data(), static_cast<uInt>(rows.size())));
  z_stream z{};
  // Raw deflate: the zlib header and checksum belong to the whole picture.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
  band.data.resize(deflateBound(&z, rows.size()) + 16);
  z.next_in = const_cast<Bytef*>(rows.data());
  z.avail_in = static_cast<uInt>(rows.size());
  z.next_out = band.data.data();
  z.avail_out = static_cast<uInt>(band.data.size());
  // A sync flush ends on a byte boundary with no final block, so the next
  // band's stream carries on where this one stops.
  const int status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
  const bool done = last ? status == Z_STREAM_END : status == Z_OK && z.avail_in == 0;
  band.data.resize(z.total_out);
  // Kept until the band's turn to be written: only what deflate made.
  band.data.shrink_to_fit();
  deflateEnd(&z);
  if (!done) throw std::bad_alloc();
  static const Bytef kName[] = {'I', 'D', 'A', 'T'};
  band.crc = static_cast<std::uint32_t>(
      crc32(crc32(crc32(0, nullptr, 0), kName, 4), band.data.data(), static_cast<uInt>(band.data.size())));
  return band;
}

}  // namespace quorimax::render
