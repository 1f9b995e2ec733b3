// What a pixel's hits look like: the explorer's sixteen colours, or a smooth
// ramp over the hit density for the grey and fire pictures.
#pragma once

#include <cstdint>

namespace quorimax::render {

struct Rgb {
  std::uint8_t r, g, b;
};

// The default EGA/VGA colours under their BGI numbers, as the panels show them.
extern const Rgb kExplorerColours[16];

// A density from 0 (never hit) to 1 (every sample at the top count) as a
// colour of the fire ramp, each channel 0 .. 65535.
void fire_colour(double density, std::uint16_t rgb[3]);

}  // namespace quorimax::render
