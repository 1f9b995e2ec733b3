// The poster's PNG, written band by band under a temporary name in the
// output's directory and renamed over the output only once complete, so
// that an existing picture is never half overwritten and a failed or
// interrupted run leaves nothing behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "palettes.h"
#include "png_deflate.h"

namespace quorimax::render {

struct PngFormat {
  enum Kind { indexed16, grey, rgb } kind;
  int bits;  // a channel: 8 or 16 (indexed: 4)
};

class PngOutput {
 public:
  PngOutput() = default;
  ~PngOutput();
  PngOutput(const PngOutput&) = delete;
  PngOutput& operator=(const PngOutput&) = delete;

  // Creates the temporary file; false with error set when the directory is
  // missing or not writable.
  bool create(const std::string& path);
  // Writes the header; then write_band once for each band of rows, top to
  // bottom, the last one deflated as last.
  bool write_header(int width, int height, const PngFormat& format);
  // Bytes of a row as PNG filters it, and the row in them: colour numbers
  // (indexed), or channel values 0 .. 65535. Safe on any thread.
  std::size_t row_bytes() const;
  void pack_row(const std::uint16_t* values, std::uint8_t* out) const;
  bool write_band(const DeflatedBand& band);
  // Finishes the file and renames it over path (replacing it only when
  // allowed). false with error set on any failure; nothing is left then.
  bool commit(bool replace);
  // Removes the temporary file. Safe from a signal handler's point of view
  // only through temporary_path().
  void abandon();

  const std::string& error() const { return error_; }
  const char* temporary_path() const { return temp_.c_str(); }

 private:
  bool fail(const std::string& message);
  bool chunk(const char* name, const std::uint8_t* data, std::size_t size, std::uint32_t crc);
  bool chunk(const char* name, const std::vector<std::uint8_t>& data);

  std::string path_;
  std::string temp_;
  std::string error_;
  std::FILE* file_ = nullptr;
  int width_ = 0;
  PngFormat format_{PngFormat::indexed16, 4};
  std::uint32_t adler_ = 1;  // of the rows written so far
};

}  // namespace quorimax::render
