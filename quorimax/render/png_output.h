// The poster's PNG, written band by band through the tree's one file
// writer (pc_writer/file_writer.h): a hidden temporary file in the output's
// directory that takes the output's name only once complete, so that an
// existing picture is never half overwritten, a failed or interrupted run
// leaves nothing behind, and what a run killed outright left is removed by
// the next one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "palettes.h"
#include "pc_writer/file_writer.h"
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
  // missing or not writable. Without replace, an existing output is kept
  // (also one made while the poster was drawn).
  bool create(const std::string& path, bool replace);
  // Writes the header; then write_band once for each band of rows, top to
  // bottom, the last one deflated as last.
  bool write_header(int width, int height, const PngFormat& format);
  // Bytes of a row as PNG filters it, and the row in them: colour numbers
  // (indexed), or channel values 0 .. 65535. Safe on any thread.
  std::size_t row_bytes() const;
  void pack_row(const std::uint16_t* values, std::uint8_t* out) const;
  bool write_band(const DeflatedBand& band);
  // Finishes the file and gives it the output's name. false with error set
  // on any failure; nothing is left then.
  bool commit();
  // Removes the temporary file.
  void abandon();
  // Removes it without allocating, for the out-of-memory handler.
  void remove_now() const noexcept { writer_.remove_temporary(); }

  const std::string& error() const { return error_; }

 private:
  bool fail(const std::string& message);
  bool write(const void* data, std::size_t size);
  bool chunk(const char* name, const std::uint8_t* data, std::size_t size, std::uint32_t crc);
  bool chunk(const char* name, const std::vector<std::uint8_t>& data);

  std::string path_;
  std::string error_;
  pc::writer::FileWriter writer_;
  int width_ = 0;
  PngFormat format_{PngFormat::indexed16, 4};
  std::uint32_t adler_ = 1;  // of the rows written so far
};

}  // namespace quorimax::render
