/*
 * Keeps playback state per voice id and sums the playing voices into a buffer. Starting or
 * stopping a voice changes its state at once, while setVolume only sets a target that the next mix
 * reaches. Positions persist between mixes, so consecutive buffers join up.
 */
#include "platform/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace platform {

void AudioMixer::reserve(uint32_t count) {
  if (voices_.size() < count) voices_.resize(count);
}

AudioClipPtr AudioMixer::start(uint32_t voice, const AudioClipPtr& clip, float volume, bool looping) {
  if (voice == UINT32_MAX) return nullptr;
  reserve(voice + 1);
  Voice& v = voices_[voice];
  AudioClipPtr old = std::move(v.clip);
  v.clip = clip;
  v.position = 0;
  v.volume = v.gain = volume > 0 ? volume : 0;
  // mix relies on this: a playing voice has a clip, a nonzero length to wrap by and a positive
  // rate.
  v.playing = clip && !clip->samples.empty() && clip->sampleRate > 0;
  v.looping = looping;
  return old;
}

void AudioMixer::setVolume(uint32_t voice, float volume) {
  if (voice < voices_.size()) voices_[voice].volume = volume > 0 ? volume : 0;
}

AudioClipPtr AudioMixer::stop(uint32_t voice) {
  if (voice >= voices_.size()) return nullptr;
  AudioClipPtr old = std::move(voices_[voice].clip);
  voices_[voice] = Voice{};
  return old;
}

void AudioMixer::mix(float* out, std::size_t frames, int rate) {
  std::fill(out, out + frames, 0.0f);
  if (rate <= 0) return;
  for (Voice& v : voices_) {
    if (!v.playing) continue;
    const std::vector<float>& s = v.clip->samples;
    const double length = double(s.size());
    const double step = double(v.clip->sampleRate) / rate;
    // From gain 1 to volume 0 over 4 frames the factors are 0.75, 0.5, 0.25 and 0, so the last
    // frame lands on the target.
    const float from = v.gain, glide = frames ? (v.volume - v.gain) / float(frames) : 0.0f;
    for (std::size_t i = 0; i < frames; ++i) {
      if (v.position >= length) {
        if (!v.looping) {
          v.playing = false;
          break;
        }
        // The fraction is kept, so the loop stays in time: 4.5 in a 4-sample clip becomes 0.5.
        v.position = std::fmod(v.position, length);
      }
      const std::size_t at = std::size_t(v.position);
      const float frac = float(v.position - double(at));
      // A loop's last sample leads into its first.
      const float next = at + 1 < s.size() ? s[at + 1] : v.looping ? s[0] : s[at];
      out[i] += (s[at] + (next - s[at]) * frac) * (from + glide * float(i + 1));
      v.position += step;
    }
    v.gain = v.volume;
  }
}

}  // namespace platform
