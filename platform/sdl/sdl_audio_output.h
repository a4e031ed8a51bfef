// SdlAudioOutput: the AudioOutput that plays through an SDL audio device.
// One voice per id; a play restarts the voice from the clip's beginning;
// voices mix with their volumes (platform/audio_mixer.h) and the sum is clipped. The device's callback
// runs on SDL's audio thread, so every change to the voices happens with the
// device locked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_mixer.h"

namespace platform {

class SdlAudioOutput : public AudioOutput {
 public:
  SdlAudioOutput() = default;
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  // Opens the default device (48 kHz asked; float or 16-bit, mono or more
  // channels accepted) and starts it. Needs SDL's audio subsystem. Returns
  // an empty string on success, else the reason.
  std::string open();
  // Stops and closes the device; the voices are forgotten.
  void close();
  bool isOpen() const { return device_ != 0; }

  uint32_t newVoice() override;
  void play(uint32_t voice, const AudioClipPtr& clip, float volume) override;
  void loop(uint32_t voice, const AudioClipPtr& clip, float volume) override;
  void setVolume(uint32_t voice, float volume) override;
  void stop(uint32_t voice) override;

  // The device's sample rate and channel count (0 while closed).
  int sampleRate() const { return rate_; }
  int channels() const { return channels_; }

 private:
  void start(uint32_t voice, const AudioClipPtr& clip, float volume, bool looping);
  static void callback(void* self, uint8_t* stream, int bytes);
  void mix(uint8_t* stream, int bytes);

  uint32_t device_ = 0;
  int rate_ = 0;
  int channels_ = 0;
  bool floatSamples_ = true;
  uint32_t nextVoice_ = 0;
  AudioMixer mixer_;  // touched only with the device locked
  std::vector<float> mixBuffer_;
};

}  // namespace platform
