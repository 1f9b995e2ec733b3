/*
 * Fills buffers with a square wave scaled by a ramp counter that moves at most one step a sample.
 * set_frequency() only sets the target; render() carries level and phase over from call to call,
 * so the wave runs on across buffers.
 */
#include "square_wave.h"

#include <algorithm>
#include <cmath>

namespace pc::hostlib {

SquareWave::SquareWave(int sample_rate_hz, std::int16_t amplitude, double ramp_seconds)
    : sample_rate_hz_(std::max(sample_rate_hz, 1)),
      amplitude_(amplitude),
      ramp_samples_(std::max(1, static_cast<int>(std::lround(ramp_seconds * sample_rate_hz)))) {}

void SquareWave::set_frequency(unsigned frequency_hz) {
  target_frequency_ = frequency_hz;
  // Above half the sample rate a square wave only aliases into noise.
  if (target_frequency_ * 2 > static_cast<unsigned>(sample_rate_hz_)) {
    target_frequency_ = static_cast<unsigned>(sample_rate_hz_ / 2);
  }
}

void SquareWave::render(std::int16_t* samples, int count) {
  for (int i = 0; i < count; ++i) {
    if (target_frequency_ != 0) {
      // Remembered apart from the target, so a stopped tone fades out at its old pitch.
      playing_frequency_ = target_frequency_;
      level_ = std::min(level_ + 1, ramp_samples_);
    } else {
      level_ = std::max(level_ - 1, 0);
    }
    if (level_ == 0) {
      samples[i] = 0;
      phase_ = 0;
      continue;
    }
    const int sign = phase_ < 0.5 ? 1 : -1;
    samples[i] = static_cast<std::int16_t>(sign * amplitude_ * level_ / ramp_samples_);
    // At 440 Hz and 44000 samples a second this adds 0.01, a period of 100 samples.
    phase_ += static_cast<double>(playing_frequency_) / sample_rate_hz_;
    phase_ -= std::floor(phase_);
  }
}

}  // namespace pc::hostlib
