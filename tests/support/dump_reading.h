// Reading back what a headless run wrote: screen dumps and files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pc::testsupport {

struct IndexedImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;    // colour numbers, row by row
  std::vector<std::uint32_t> palette;  // 0xRRGGBB
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  int count(std::uint8_t colour) const;
};

// Any PNG as channel values (16-bit ones in host order): grey, grey and
// alpha, RGB, RGBA, or palette indices with the palette beside them.
struct Picture {
  int width = 0, height = 0, channels = 0, bit_depth = 0, colour_type = -1;
  std::vector<unsigned> values;        // width x height x channels
  std::vector<std::uint32_t> palette;  // 0xRRGGBB, for palette indices
  unsigned at(int x, int y, int c = 0) const {
    return values[(static_cast<std::size_t>(y) * width + x) * channels + c];
  }
  bool lit(int x, int y) const {
    for (int c = 0; c < channels; ++c)
      if (at(x, y, c) != 0) return true;
    return false;
  }
};

// Reads a PNG; throws std::runtime_error if it cannot.
Picture read_picture(const std::filesystem::path& path);
// Reads a paletted PNG; throws std::runtime_error if it is not one.
IndexedImage read_png(const std::filesystem::path& path);

// The lines of a text-mode dump, without their line ends.
std::vector<std::string> read_text_dump(const std::filesystem::path& path);

// A file's bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

}  // namespace pc::testsupport
