// The PC speaker on the sound card: a square wave at the tone the program
// sets, opened at the first tone so that programs that never sound never
// wake an audio thread. With no sound device, or muted, it stays silent.
#pragma once

#include <SDL.h>

#include <atomic>
#include <memory>

#include "square_wave.h"

namespace pc::sdl {

class SpeakerAudio {
 public:
  explicit SpeakerAudio(bool mute) : mute_(mute) {}
  SpeakerAudio(const SpeakerAudio&) = delete;
  SpeakerAudio& operator=(const SpeakerAudio&) = delete;
  ~SpeakerAudio() { close(); }

  void sound(unsigned frequency_hz);  // 0 stops the tone
  // Sound off and on while the program runs: a tone it set meanwhile is
  // heard once sound is back on.
  void set_muted(bool mute);
  bool muted() const { return mute_; }
  void close();

 private:
  void start();
  static void callback(void* self, Uint8* stream, int length);

  bool mute_;
  unsigned program_hz_ = 0;  // the tone the program asked for last
  bool tried_ = false;
  SDL_AudioDeviceID device_ = 0;
  std::atomic<unsigned> tone_hz_{0};
  std::unique_ptr<hostlib::SquareWave> wave_;
};

}  // namespace pc::sdl
