// Mixing happens on SDL's audio thread into a float buffer (mono, at the
// device rate), then is spread to every channel and converted to the
// device's sample format.
#include "platform/sdl/sdl_audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Clips the mix to [-1, 1]; a NaN from a broken clip becomes silence.
float clipSample(float x) {
  if (x > 1.0f) return 1.0f;
  if (x >= -1.0f) return x;
  return x < -1.0f ? -1.0f : 0.0f;
}

}  // namespace

SdlAudioOutput::~SdlAudioOutput() { close(); }

std::string SdlAudioOutput::open() {
  if (device_) return {};
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioOutput::callback;
  want.userdata = this;
  SDL_AudioSpec got{};
  // Let SDL pick the rate and channels it likes, but only accept formats we
  // write ourselves; SDL converts anything else.
  SDL_AudioDeviceID dev = SDL_OpenAudioDevice(
      nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (dev == 0) return std::string("cannot open the sound device: ") + SDL_GetError();
  if (got.format != AUDIO_F32SYS && got.format != AUDIO_S16SYS) {
    SDL_CloseAudioDevice(dev);
    return "cannot open the sound device: unexpected sample format";
  }
  device_ = dev;
  rate_ = got.freq;
  channels_ = std::max<int>(1, got.channels);
  floatSamples_ = got.format == AUDIO_F32SYS;
  SDL_PauseAudioDevice(device_, 0);
  return {};
}

void SdlAudioOutput::close() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);  // waits for the callback to finish
  device_ = 0;
  rate_ = channels_ = 0;
  mixer_.clear();
}

uint32_t SdlAudioOutput::newVoice() {
  uint32_t id = nextVoice_++;
  if (device_) SDL_LockAudioDevice(device_);
  mixer_.reserve(id + 1);
  if (device_) SDL_UnlockAudioDevice(device_);
  return id;
}

void SdlAudioOutput::play(uint32_t voice, const AudioClipPtr& clip, float volume) {
  start(voice, clip, volume, false);
}

void SdlAudioOutput::loop(uint32_t voice, const AudioClipPtr& clip, float volume) {
  start(voice, clip, volume, true);
}

void SdlAudioOutput::start(uint32_t voice, const AudioClipPtr& clip, float volume, bool looping) {
  if (voice == UINT32_MAX) return;
  AudioClipPtr old;  // freed after the unlock, on this thread
  if (device_) SDL_LockAudioDevice(device_);
  // A source that got its voice from another output before this one was
  // plugged in still plays: unknown ids are taken on.
  nextVoice_ = std::max(nextVoice_, voice + 1);
  old = mixer_.start(voice, clip, volume, looping);
  if (device_) SDL_UnlockAudioDevice(device_);
}

void SdlAudioOutput::setVolume(uint32_t voice, float volume) {
  if (device_) SDL_LockAudioDevice(device_);
  mixer_.setVolume(voice, volume);
  if (device_) SDL_UnlockAudioDevice(device_);
}

void SdlAudioOutput::stop(uint32_t voice) {
  AudioClipPtr old;
  if (device_) SDL_LockAudioDevice(device_);
  old = mixer_.stop(voice);
  if (device_) SDL_UnlockAudioDevice(device_);
}

void SdlAudioOutput::callback(void* self, uint8_t* stream, int bytes) {
  static_cast<SdlAudioOutput*>(self)->mix(stream, bytes);
}

void SdlAudioOutput::mix(uint8_t* stream, int bytes) {
  int sampleBytes = floatSamples_ ? 4 : 2;
  std::size_t frames = std::size_t(bytes) / std::size_t(sampleBytes * channels_);
  mixBuffer_.resize(frames);  // the buffer keeps its capacity: no allocation after the first call
  mixer_.mix(mixBuffer_.data(), frames, rate_);
  if (floatSamples_) {
    float* out = reinterpret_cast<float*>(stream);
    for (std::size_t i = 0; i < frames; ++i) {
      float x = clipSample(mixBuffer_[i]);
      for (int c = 0; c < channels_; ++c) *out++ = x;
    }
  } else {
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    for (std::size_t i = 0; i < frames; ++i) {
      int16_t x = int16_t(clipSample(mixBuffer_[i]) * 32767.0f);
      for (int c = 0; c < channels_; ++c) *out++ = x;
    }
  }
  // Any tail bytes that do not fill a whole frame stay silent.
  std::size_t written = frames * std::size_t(sampleBytes * channels_);
  if (written < std::size_t(bytes)) std::memset(stream + written, 0, std::size_t(bytes) - written);
}

}  // namespace platform
