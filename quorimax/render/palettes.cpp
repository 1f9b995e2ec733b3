#include "palettes.h"

#include <algorithm>
#include <iterator>

namespace quorimax::render {

// Strong components 2/3 and weak ones 1/3 of full scale: 0, 85, 170, 255.
const Rgb kExplorerColours[16] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
};

namespace {

// The fire ramp's stops: black through deep red, orange and yellow to white.
struct Stop {
  double at;
  double r, g, b;
};
constexpr Stop kFire[] = {
    {0.00, 0.00, 0.00, 0.00}, {0.25, 0.50, 0.00, 0.02}, {0.50, 0.90, 0.25, 0.00},
    {0.75, 1.00, 0.70, 0.10}, {1.00, 1.00, 1.00, 0.90},
};

}  // namespace

void fire_colour(double density, std::uint16_t rgb[3]) {
  const double d = std::clamp(density, 0.0, 1.0);
  std::size_t i = 1;
  while (i + 1 < std::size(kFire) && kFire[i].at < d) ++i;
  const Stop& a = kFire[i - 1];
  const Stop& b = kFire[i];
  const double t = (d - a.at) / (b.at - a.at);
  const double channel[3] = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
  for (int c = 0; c < 3; ++c) rgb[c] = static_cast<std::uint16_t>(channel[c] * 65535.0 + 0.5);
}

}  // namespace quorimax::render
