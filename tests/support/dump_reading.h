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

// Reads a paletted PNG; throws std::runtime_error if it is not one.
IndexedImage read_png(const std::filesystem::path& path);

// The lines of a text-mode dump, without their line ends.
std::vector<std::string> read_text_dump(const std::filesystem::path& path);

// A file's bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

}  // namespace pc::testsupport
