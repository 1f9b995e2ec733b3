// Reading back an animated GIF the way a player shows it, for tests of
// recordings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "dump_reading.h"

namespace pc::testsupport {

struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  int delay_cs = 0;
  int transparent = -1;                // the code that leaves a pixel as it was, -1 for none
  std::vector<std::uint32_t> palette;  // the frame's own colour table, 0xRRGGBB
  std::vector<std::uint8_t> pixels;    // width * height colour numbers
};

struct GifRead {
  int width = 0, height = 0;  // the clip's size
  std::vector<GifFrame> frames;
  int total_cs() const;
  // What a player shows once frames 0 .. last have been drawn, as colours
  // (0xRRGGBB, width * height); parts no frame covered yet are black.
  std::vector<std::uint32_t> shown_after(std::size_t last) const;
};

// Reads the whole file; throws std::runtime_error if it is not a complete
// GIF.
GifRead read_gif(const std::filesystem::path& path);

// The colours of a screen dump, as shown_after gives them.
std::vector<std::uint32_t> colours_of(const IndexedImage& image);

}  // namespace pc::testsupport
