// Palette reads and writes as the EGA, VGA and CGA had them.
#include "machine_fixture.h"

namespace {

using Palette = MachineTest;

TEST_F(Palette, DefaultsAreTheSixteenEgaColours) {
  ASSERT_EQ(enter_graphics(), pc::grOk);
  pc::palettetype palette;
  pc::getpalette(&palette);
  const signed char expected[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  EXPECT_EQ(palette.size, 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(palette.colors[i], expected[i]) << i;
  const std::uint32_t rgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  const pc::ScreenView view = pc::screen();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(view.rgb[i], rgb[i]) << i;
}

TEST_F(Palette, SetpaletteChoosesAmongTheSixtyFourColours) {
  for (pc::Adapter adapter : {pc::Adapter::EGA, pc::Adapter::VGA}) {
    start(idle_script, adapter);
    ASSERT_EQ(enter_graphics(pc::EGA, pc::EGAHI), pc::grOk);
    pc::setpalette(3, 36);  // 100100: strong red, weak red
    pc::setpalette(4, 9);   // 001001: strong blue, weak blue
    pc::palettetype palette;
    pc::getpalette(&palette);
    EXPECT_EQ(palette.colors[3], 36);
    EXPECT_EQ(palette.colors[4], 9);
    EXPECT_EQ(pc::screen().rgb[3], 0xFF0000u);
    EXPECT_EQ(pc::screen().rgb[4], 0x0000FFu);
  }
}

TEST_F(Palette, SetrgbpaletteKeepsTheUpperSixBitsInTheDac) {
  ASSERT_EQ(enter_graphics(), pc::grOk);
  pc::palettetype palette;
  pc::getpalette(&palette);
  pc::setrgbpalette(palette.colors[6], 255, 130, 3);  // colour 6 shows DAC entry 20
  pc::putpixel(0, 0, 6);
  // 130 keeps 32 of 63 steps, shown as 130; 3 drops to 0.
  EXPECT_EQ(pc::screen().rgb[6], 0xFF8200u);
  EXPECT_EQ(pc::getpixel(0, 0), 6u) << "the framebuffer keeps the colour number";
  pc::setpalette(1, 20);  // another colour onto the same DAC entry
  EXPECT_EQ(pc::screen().rgb[1], 0xFF8200u);

  start(idle_script, pc::Adapter::EGA);  // no DAC: nothing changes
  ASSERT_EQ(enter_graphics(), pc::grOk);
  pc::setrgbpalette(20, 255, 255, 255);
  EXPECT_EQ(pc::screen().rgb[6], 0xAA5500u);
}

TEST_F(Palette, CgaModesShowTheirFixedPalettes) {
  const struct {
    int mode;
    std::uint32_t colours[4];
  } cases[] = {{pc::CGAC0, {0x000000, 0x55FF55, 0xFF5555, 0xFFFF55}},
               {pc::CGAC1, {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF}},
               {pc::CGAC2, {0x000000, 0x00AA00, 0xAA0000, 0xAA5500}},
               {pc::CGAC3, {0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA}}};
  start(idle_script, pc::Adapter::CGA);
  for (const auto& c : cases) {
    ASSERT_EQ(enter_graphics(pc::CGA, c.mode), pc::grOk);
    const pc::ScreenView view = pc::screen();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(view.rgb[i], c.colours[i]) << c.mode << "/" << i;
    pc::palettetype palette;
    pc::getpalette(&palette);
    EXPECT_EQ(palette.size, 4);
  }
  pc::setpalette(0, 1);  // the background is the one colour a CGA mode may change
  EXPECT_EQ(pc::screen().rgb[0], 0x0000AAu);
  ASSERT_EQ(enter_graphics(pc::CGA, pc::CGAHI), pc::grOk);
  EXPECT_EQ(pc::screen().rgb[1], 0xFFFFFFu);
  pc::putpixel(0, 0, 3);
  EXPECT_EQ(pc::getpixel(0, 0), 1u) << "two colours: colour numbers are cut to one bit";
}

TEST_F(Palette, ModeThirteenShowsTheDac) {
  pc::REGPACK registers{};
  registers.ax = 0x0013;
  pc::intr(pc::VIDEO_INTERRUPT, &registers);
  const pc::ScreenView view = pc::screen();
  EXPECT_EQ(view.rgb[15], 0xFFFFFFu);
  EXPECT_EQ(view.rgb[31], 0xFFFFFFu);  // the grey ramp ends in white
  EXPECT_EQ(view.rgb[32], 0x0000FFu);  // the hue rings start at blue
  // Steps between the ring's ends: halves round down.
  EXPECT_EQ(view.rgb[33], 0x4100FFu);
  EXPECT_EQ(view.rgb[34], 0x7D00FFu);
  EXPECT_EQ(view.rgb[35], 0xBE00FFu);
  EXPECT_EQ(view.rgb[81], 0xC7B6FFu);
  EXPECT_EQ(view.rgb[83], 0xEBB6FFu);
  EXPECT_EQ(view.rgb[128], 0x383871u);
  EXPECT_EQ(view.rgb[129], 0x453871u);
  EXPECT_EQ(view.rgb[255], 0x000000u);
  pc::setrgbpalette(200, 0, 255, 0);
  EXPECT_EQ(pc::screen().rgb[200], 0x00FF00u);
}

}  // namespace
