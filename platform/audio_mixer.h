// AudioMixer: the voices a sound device plays and their mix. Each voice
// plays one clip from its start, once or looping, at its volume; a volume
// changed while it plays glides there over the next buffer mixed, so that it
// never clicks. Clips of another rate are stepped through at the rate ratio
// with linear interpolation. Nothing here locks: the output that owns the
// mixer guards it. Depends on platform/audio.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio.h"

namespace platform {

class AudioMixer {
 public:
  // Makes room for voice ids below `count`.
  void reserve(uint32_t count);
  std::size_t voiceCount() const { return voices_.size(); }
  // Starts `clip` on `voice` (taken on if unknown) and returns the clip it
  // played, which the caller frees where it may. NaN and negative volumes are silence.
  AudioClipPtr start(uint32_t voice, const AudioClipPtr& clip, float volume, bool looping);
  void setVolume(uint32_t voice, float volume);
  // Silences `voice`; returns its clip, as start does.
  AudioClipPtr stop(uint32_t voice);
  void clear() { voices_.clear(); }
  // Whether `voice` is playing.
  bool playing(uint32_t voice) const { return voice < voices_.size() && voices_[voice].playing; }

  // Writes `frames` mono samples of the mix at `rate` samples a second into
  // `out` (which it overwrites), moving every voice on.
  void mix(float* out, std::size_t frames, int rate);

 private:
  struct Voice {
    AudioClipPtr clip;
    double position = 0;  // in clip samples
    float volume = 0;     // the volume asked for
    float gain = 0;       // the volume at the end of the last buffer: glides to `volume`
    bool playing = false;
    bool looping = false;
  };
  std::vector<Voice> voices_;  // indexed by voice id
};

}  // namespace platform
