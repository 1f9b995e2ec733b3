/*
 * Checks that driver_list joins the names in the first list with commas, in the order given, less
 * those in the second, which need not occur in the first; when none remain the result is an empty
 * string.
 */
#include "sdl_drivers.h"

#include <gtest/gtest.h>

namespace pc::sdl {
namespace {

TEST(SdlDrivers, TheUnusableAreLeftOutAndSdlsOrderKept) {
  const std::vector<std::string> audio = {"pulseaudio", "alsa", "sndio", "pipewire", "dsp", "disk", "dummy"};
  EXPECT_EQ(driver_list(audio, {"disk", "dummy"}), "pulseaudio,alsa,sndio,pipewire,dsp");
  EXPECT_EQ(driver_list(audio, {"disk", "dummy", "alsa", "sndio"}), "pulseaudio,pipewire,dsp");
  EXPECT_EQ(driver_list({"x11", "wayland", "KMSDRM", "offscreen", "dummy"}, {"wayland"}),
            "x11,KMSDRM,offscreen,dummy");
}

TEST(SdlDrivers, NothingLeftIsAnEmptyList) {
  EXPECT_EQ(driver_list({"disk", "dummy"}, {"disk", "dummy"}), "");
  EXPECT_EQ(driver_list({}, {"wayland"}), "");
}

}  // namespace
}  // namespace pc::sdl
