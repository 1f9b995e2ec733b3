// The poster's PNG, written row by row by libpng under a temporary name in
// the output's directory and renamed over the output only once complete, so
// that an existing picture is never half overwritten and a failed or
// interrupted run leaves nothing behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "palettes.h"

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
  bool Create(const std::string& path);
  // Writes the header; then Write_row once for each row, top to bottom:
  // colour numbers (indexed), or channel values 0 .. 65535.
  bool Begin(int width, int height, const PngFormat& format);
  bool Write_row(const std::uint16_t* values);
  // Finishes the file and renames it over path (replacing it only when
  // allowed). false with error set on any failure; nothing is left then.
  bool Commit(bool replace);
  // Removes the temporary file. Safe from a signal handler's point of view
  // only through Temporary_path().
  void Abandon();

  const std::string& error() const { return error_; }
  const char* Temporary_path() const { return temp_.c_str(); }

 private:
  bool fail(const std::string& message);

  std::string path_;
  std::string temp_;
  std::string error_;
  std::FILE* file_ = nullptr;
  void* png_ = nullptr;   // png_structp
  void* info_ = nullptr;  // png_infop
  int width_ = 0;
  PngFormat format_{PngFormat::indexed16, 4};
  std::vector<std::uint8_t> row_;
};

}  // namespace quorimax::render
