/*
 * Passes voice commands on to the page's script, where start() hands over a clip's samples on
 * first use and afterwards names the clip by the number it got back.
 */
#include "platform/web/web_audio_output.h"

extern "C" {
// web_library.js
int reelside_web_audio_clip(const float* samples, int count, int sampleRate);
void reelside_web_audio_play(int voice, int clip, float volume, int loop);
void reelside_web_audio_volume(int voice, float volume);
void reelside_web_audio_stop(int voice);
}

namespace platform {

void WebAudioOutput::setVolume(uint32_t voice, float volume) { reelside_web_audio_volume(int(voice), volume); }

void WebAudioOutput::stop(uint32_t voice) { reelside_web_audio_stop(int(voice)); }

void WebAudioOutput::start(uint32_t voice, const AudioClipPtr& clip, float volume, bool looping) {
  // Nothing reaches the page for a null or empty clip, so this call doesn't cut what the voice was
  // playing.
  if (!clip || clip->samples.empty()) return;
  // Looked up by address: equal samples in two AudioClip objects are handed over twice.
  auto it = clips_.find(clip.get());
  if (it == clips_.end()) {
    // Kept: a clip's address stays its key only while the clip lives.
    kept_[clip.get()] = clip;
    it = clips_.emplace(clip.get(), reelside_web_audio_clip(clip->samples.data(), int(clip->samples.size()),
                                                            clip->sampleRate)).first;
  }
  reelside_web_audio_play(int(voice), it->second, volume, looping ? 1 : 0);
}

}  // namespace platform
