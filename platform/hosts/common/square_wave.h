// The PC speaker as a sound card stream: a square wave at the requested
// pitch. Its loudness ramps up and down over a few milliseconds so that
// starting and stopping a tone does not click; a change of pitch keeps the
// phase, so it does not click either. Pure: fills sample buffers.
#pragma once

#include <cstdint>

namespace pc::hostlib {

class SquareWave {
 public:
  SquareWave(int sample_rate_hz, std::int16_t amplitude, double ramp_seconds);

  // 0 stops the tone (after its ramp down).
  void set_frequency(unsigned frequency_hz);
  void render(std::int16_t* samples, int count);
  // True once a stopped tone has faded out completely.
  bool silent() const { return level_ == 0 && target_frequency_ == 0; }

 private:
  int sample_rate_hz_;
  int amplitude_;
  int ramp_samples_;
  unsigned target_frequency_ = 0;
  unsigned playing_frequency_ = 0;
  double phase_ = 0;  // 0 .. 1 through one period
  int level_ = 0;     // 0 .. ramp_samples_
};

}  // namespace pc::hostlib
