// Colour: the attribute palette, the EGA's 64 colours, the VGA DAC and the
// fixed CGA palettes, and the BGI calls that read and set them.
#include "machine.h"
#include "pc/graphics.h"

namespace pc {
namespace detail {

namespace {

constexpr signed char default_attribute[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// An EGA colour number is rgbRGB: the low three bits are the strong (2/3)
// components, the high three the weak (1/3) ones. In DAC units of 0-63.
std::array<std::uint8_t, 3> ega_colour(int number) {
  auto component = [number](int strong_bit, int weak_bit) {
    return static_cast<std::uint8_t>(((number >> strong_bit) & 1) * 42 + ((number >> weak_bit) & 1) * 21);
  };
  return {component(2, 5), component(1, 4), component(0, 3)};
}

// The VGA's power-on DAC for the 256-colour mode: the sixteen text colours,
// a grey ramp, then nine rings of 24 hues (three brightnesses, each at three
// saturations), and eight blacks.
void default_256_dac(std::array<std::array<std::uint8_t, 3>, 256>& dac) {
  constexpr int text_colours[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int i = 0; i < 16; ++i) dac[i] = ega_colour(text_colours[i]);
  constexpr std::uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) dac[16 + i] = {greys[i], greys[i], greys[i]};
  constexpr int ring[3][4] = {{63, 0, 31, 45}, {28, 0, 14, 20}, {16, 0, 8, 11}};  // max, then minimums
  int index = 32;
  for (const auto& level : ring) {
    const int high = level[0];
    for (int saturation = 1; saturation <= 3; ++saturation) {
      const int low = level[saturation];
      // Quarter steps from low to high, halves rounded down as in the
      // adapter's table (0, 16, 31, 47, 63 on the brightest ring).
      auto ramp = [&](int step) { return static_cast<std::uint8_t>(low + ((high - low) * step + 1) / 4); };
      // Blue to magenta to red to yellow to green to cyan and back to blue.
      for (int step = 0; step < 4; ++step) dac[index++] = {ramp(step), ramp(0), ramp(4)};
      for (int step = 4; step > 0; --step) dac[index++] = {ramp(4), ramp(0), ramp(step)};
      for (int step = 0; step < 4; ++step) dac[index++] = {ramp(4), ramp(step), ramp(0)};
      for (int step = 4; step > 0; --step) dac[index++] = {ramp(step), ramp(4), ramp(0)};
      for (int step = 0; step < 4; ++step) dac[index++] = {ramp(0), ramp(4), ramp(step)};
      for (int step = 4; step > 0; --step) dac[index++] = {ramp(0), ramp(step), ramp(4)};
    }
  }
  while (index < 256) dac[index++] = {0, 0, 0};
}

// The CGA's four-colour palettes as colours of the sixteen text colours.
constexpr int cga_colours[5][3] = {
    {10, 12, 14},  // 0: light green, light red, yellow
    {11, 13, 15},  // 1: light cyan, light magenta, white
    {2, 4, 6},     // 2: green, red, brown
    {3, 5, 7},     // 3: cyan, magenta, light grey
    {15, 15, 15},  // the two-colour mode: white on black
};

std::uint32_t to_rgb(const std::array<std::uint8_t, 3>& c) {
  // Six bits a component widened to eight: the top bits repeat in the low ones.
  auto widen = [](std::uint8_t v) -> std::uint32_t { return (v << 2) | (v >> 4); };
  return widen(c[0]) << 16 | widen(c[1]) << 8 | widen(c[2]);
}

std::uint32_t text_colour_rgb(int colour) { return to_rgb(ega_colour(default_attribute[colour & 15])); }

}  // namespace

void reset_palette() {
  for (int i = 0; i < 16; ++i) machine.attribute[i] = default_attribute[i];
  default_256_dac(machine.dac);
  if (machine.mode.colours <= 16) {
    // In the sixteen-colour modes the BIOS loads the first 64 DAC entries
    // with the EGA colours, so the attribute palette means the same as on
    // an EGA.
    for (int i = 0; i < 64; ++i) machine.dac[i] = ega_colour(i);
  }
  machine.cga_palette = machine.mode.colours == 2 ? 4 : 1;
}

void palette_rgb(std::uint32_t rgb[256]) {
  for (int i = 0; i < 256; ++i) rgb[i] = 0;
  const int colours = machine.mode.colours;
  if (colours == 256) {
    for (int i = 0; i < 256; ++i) rgb[i] = to_rgb(machine.dac[i]);
  } else if (colours == 16) {
    for (int i = 0; i < 16; ++i) {
      const int hardware = machine.attribute[i] & 63;
      rgb[i] = machine.adapter == Adapter::VGA ? to_rgb(machine.dac[hardware]) : to_rgb(ega_colour(hardware));
    }
  } else {
    rgb[0] = text_colour_rgb(machine.attribute[0]);
    const int palette = colours == 2 ? 4 : machine.cga_palette;
    for (int i = 1; i < colours; ++i) rgb[i] = text_colour_rgb(cga_colours[palette][i - 1]);
  }
}

}  // namespace detail

using detail::machine;

void getpalette(palettetype* palette) {
  if (!palette) return;
  const int colours = machine.mode.colours;
  if (colours == 2 || colours == 4) {
    // The CGA's background (a text colour), then its fixed colours.
    palette->size = static_cast<unsigned char>(colours);
    for (int i = 0; i < 16; ++i) palette->colors[i] = 0;
    palette->colors[0] = machine.attribute[0];
    const int which = colours == 2 ? 4 : machine.cga_palette;
    for (int i = 1; i < colours; ++i) palette->colors[i] = static_cast<signed char>(detail::cga_colours[which][i - 1]);
    return;
  }
  palette->size = 16;
  for (int i = 0; i < 16; ++i) palette->colors[i] = machine.attribute[i];
}

void setpalette(int colornum, int color) {
  const int colours = machine.mode.colours;
  if (colours == 2 || colours == 4) {
    // Only the background of a CGA mode can be chosen, from the text colours.
    if (colornum == 0) {
      machine.attribute[0] = static_cast<signed char>(color & 15);
      detail::touch();
    } else {
      machine.graphics.result = grError;
    }
    return;
  }
  if (colornum < 0 || colornum > 15) {
    machine.graphics.result = grError;
    return;
  }
  machine.attribute[colornum] = static_cast<signed char>(color & 63);
  detail::touch();
}

void setrgbpalette(int colornum, int red, int green, int blue) {
  if (machine.adapter != Adapter::VGA) return;  // only the VGA has a DAC
  auto six_bits = [](int component) { return static_cast<std::uint8_t>((component & 0xFF) >> 2); };
  machine.dac[colornum & 0xFF] = {six_bits(red), six_bits(green), six_bits(blue)};
  detail::touch();
}

}  // namespace pc
