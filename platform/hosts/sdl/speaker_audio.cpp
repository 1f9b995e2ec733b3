/*
 * Plays the program's tone as a square wave through SDL's audio callback. The program's side only
 * stores a frequency in an atomic, and the callback picks it up for each buffer. The device is
 * opened at the first audible tone, so a silent or muted program never opens one.
 */
#include "speaker_audio.h"

#include "sdl_drivers.h"

namespace pc::sdl {
namespace {

constexpr int kAudioRate = 48000;
constexpr std::int16_t kAudioAmplitude = 5000;  // about -16 dB: audible, not harsh
constexpr double kAudioRampSeconds = 0.003;

}  // namespace

void SpeakerAudio::sound(unsigned frequency_hz) {
  // Remembered even while muted, so that unmuting resumes the tone the program last set.
  program_hz_ = frequency_hz;
  if (mute_) return;
  tone_hz_.store(frequency_hz, std::memory_order_relaxed);
  if (frequency_hz != 0 && !tried_) start();
}

void SpeakerAudio::set_muted(bool mute) {
  mute_ = mute;
  if (mute) {
    tone_hz_.store(0, std::memory_order_relaxed);
  } else {
    sound(program_hz_);
  }
}

void SpeakerAudio::close() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void SpeakerAudio::callback(void* self, Uint8* stream, int length) {
  auto* audio = static_cast<SpeakerAudio*>(self);
  audio->wave_->set_frequency(audio->tone_hz_.load(std::memory_order_relaxed));
  audio->wave_->render(reinterpret_cast<std::int16_t*>(stream), length / static_cast<int>(sizeof(std::int16_t)));
}

void SpeakerAudio::start() {
  // Set before anything can fail, so a failed start is not repeated at every tone.
  tried_ = true;
  if (!choose_audio_drivers() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec wanted{};
  wanted.freq = kAudioRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 512;
  wanted.callback = &SpeakerAudio::callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // The wave is made before the device exists: the callback may run at once.
  wave_ = std::make_unique<hostlib::SquareWave>(kAudioRate, kAudioAmplitude, kAudioRampSeconds);
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) return;
  // The device may run at another rate, say 44100; a wave made for 48000 would then sound flat.
  // The lock keeps the callback out during the swap.
  if (obtained.freq != kAudioRate) {
    SDL_LockAudioDevice(device_);
    wave_ = std::make_unique<hostlib::SquareWave>(obtained.freq, kAudioAmplitude, kAudioRampSeconds);
    SDL_UnlockAudioDevice(device_);
  }
  SDL_PauseAudioDevice(device_, 0);
}

}  // namespace pc::sdl
