#include "platform/web/web_audio_output.h"

extern "C" {
// web_library.js
int reelside_web_audio_clip(const float* samples, int count, int sampleRate);
void reelside_web_audio_play(int voice, int clip, float volume);
}

namespace platform {

void WebAudioOutput::play(uint32_t voice, const AudioClipPtr& clip, float volume) {
  if (!clip || clip->samples.empty()) return;
  auto it = clips_.find(clip.get());
  if (it == clips_.end()) {
    // Kept: a clip's address stays its key only while the clip lives.
    kept_[clip.get()] = clip;
    it = clips_.emplace(clip.get(), reelside_web_audio_clip(clip->samples.data(), int(clip->samples.size()),
                                                            clip->sampleRate)).first;
  }
  reelside_web_audio_play(int(voice), it->second, volume);
}

}  // namespace platform
