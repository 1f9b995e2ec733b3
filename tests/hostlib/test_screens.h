// Screen views over memory a test owns, as a host is handed them: graphics
// in greys from black to white, or the 80 x 25 text screen.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/host.h"

namespace pc::hostlib::testscreens {

// `colours` greys evenly from black to white (16: steps of 0x111111; 256:
// steps of 0x010101).
inline ScreenView graphics_screen(ScreenKind kind, int width, int height, std::vector<std::uint8_t>& pixels,
                                  int colours) {
  ScreenView view{};
  view.kind = kind;
  view.width = width;
  view.height = height;
  view.pixels = pixels.data();
  view.colour_count = colours;
  const std::uint32_t step = 0xFFFFFFu / static_cast<std::uint32_t>(colours - 1);
  for (int i = 0; i < colours; ++i) view.rgb[i] = static_cast<std::uint32_t>(i) * step;
  return view;
}

// Mode 3's screen, every cell a light grey space on black; colour i is
// grey 16 i.
inline ScreenView text_screen(std::vector<std::uint16_t>& cells) {
  ScreenView view{};
  view.kind = ScreenKind::Text;
  view.width = 80;
  view.height = 25;
  view.bios_mode = 3;
  cells.assign(80 * 25, 0x0720);
  view.cells = cells.data();
  view.colour_count = 16;
  for (int i = 0; i < 16; ++i) view.rgb[i] = 0x010101u * static_cast<std::uint32_t>(i * 16);
  return view;
}

}  // namespace pc::hostlib::testscreens
