#include "platform/audio.h"

#include "platform/scene.h"

namespace platform {

void AudioSource::play() {
  if (!clip) return;
  AudioOutput& out = scene().audio();
  if (voice_ == UINT32_MAX) voice_ = out.newVoice();
  out.play(voice_, clip, volume);
}

}  // namespace platform
