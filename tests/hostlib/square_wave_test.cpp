/*
 * Renders samples from a square wave and checks its pitch, its fades and its peak. The wave
 * carries its state from one render call to the next, so the fade test depends on the order and
 * length of its calls.
 */
#include "square_wave.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace pc::hostlib {
namespace {

constexpr int kRate = 48000;
constexpr std::int16_t kAmplitude = 5000;
constexpr int kRamp = 144;  // 3 ms at 48 kHz

std::vector<std::int16_t> render(SquareWave& wave, int count) {
  std::vector<std::int16_t> samples(count);
  wave.render(samples.data(), count);
  return samples;
}

int sign_changes(const std::vector<std::int16_t>& samples) {
  int changes = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    // Zero counts with the negative side, so a swing that passes through zero is one change, not
    // two.
    if ((samples[i - 1] > 0) != (samples[i] > 0)) ++changes;
  }
  return changes;
}

TEST(SquareWave, PlaysThePitchAsked) {
  for (const unsigned hz : {110u, 440u, 1000u, 3000u}) {
    SCOPED_TRACE(hz);
    SquareWave wave(kRate, kAmplitude, 0.003);
    wave.set_frequency(hz);
    const auto samples = render(wave, kRate);  // one second
    // Each cycle changes sign twice: 440 Hz over one second gives about 880.
    EXPECT_NEAR(sign_changes(samples), 2.0 * hz, 2);
  }
}

TEST(SquareWave, FadesInAndOutInsteadOfClicking) {
  SquareWave wave(kRate, kAmplitude, 0.003);
  EXPECT_TRUE(wave.silent());
  wave.set_frequency(200);  // 240 samples a half period: the ramp fits in one
  const auto start = render(wave, kRamp);
  for (int i = 1; i < kRamp; ++i) EXPECT_GE(std::abs(start[i]), std::abs(start[i - 1]));
  // The first sample must be under 100, so the tone cannot start with a jump.
  EXPECT_LT(std::abs(start[0]), kAmplitude / 50);
  const auto full = render(wave, 10);
  EXPECT_EQ(std::abs(full[0]), kAmplitude);
  EXPECT_FALSE(wave.silent());

  // Frequency 0 starts the fade out; the sound ends only once the ramp has been rendered.
  wave.set_frequency(0);
  const auto stop = render(wave, kRamp + 10);
  for (int i = 1; i < kRamp; ++i) EXPECT_LE(std::abs(stop[i]), std::abs(stop[i - 1]) + 1) << i;
  EXPECT_EQ(stop[kRamp], 0);
  EXPECT_TRUE(wave.silent());
}

TEST(SquareWave, NeverLouderThanItsAmplitude) {
  SquareWave wave(kRate, kAmplitude, 0.003);
  // 40000 Hz is above half the sample rate, and 0 puts a fade out between two tones.
  for (const unsigned hz : {50u, 40000u, 0u, 7000u}) {
    wave.set_frequency(hz);
    for (const std::int16_t sample : render(wave, 2000)) ASSERT_LE(std::abs(sample), kAmplitude);
  }
}

}  // namespace
}  // namespace pc::hostlib
