// WebAudioOutput: plays clips through the page's Web Audio context. Each
// clip's samples are handed to the page once (it keeps them as an audio
// buffer); each voice is one playing buffer source, cut by the next play on
// it. Browsers start sound only after the player's first tap or key, so plays
// before that are silent, except a loop, which the page starts with the
// sound. Built only with emscripten.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/audio.h"

namespace platform {

class WebAudioOutput : public AudioOutput {
 public:
  uint32_t newVoice() override { return nextVoice_++; }
  void play(uint32_t voice, const AudioClipPtr& clip, float volume) override { start(voice, clip, volume, false); }
  void loop(uint32_t voice, const AudioClipPtr& clip, float volume) override { start(voice, clip, volume, true); }
  void setVolume(uint32_t voice, float volume) override;
  void stop(uint32_t voice) override;

 private:
  void start(uint32_t voice, const AudioClipPtr& clip, float volume, bool looping);
  uint32_t nextVoice_ = 0;
  // The page's number for each clip handed over, by the clip's samples.
  std::unordered_map<const AudioClip*, int> clips_;
  std::unordered_map<const AudioClip*, AudioClipPtr> kept_;  // alive while the page holds its buffer
};

}  // namespace platform
