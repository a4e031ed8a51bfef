// Audio: clips of PCM samples, sources that play them, and the output they
// play through. Each source is one voice: a new play restarts it; different
// sources mix. The headless output keeps a record of what played and when.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"

namespace platform {

// Mono PCM, floats in [-1, 1].
struct AudioClip {
  std::string name;
  int sampleRate = 48000;
  std::vector<float> samples;
  double seconds() const { return sampleRate ? double(samples.size()) / sampleRate : 0.0; }
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Where sources play. Voice ids are handed out by the output.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual uint32_t newVoice() = 0;
  // Starts `clip` on `voice` from its beginning, cutting what the voice played.
  virtual void play(uint32_t voice, const AudioClipPtr& clip, float volume) = 0;
};

// Plays nothing; remembers each play with the frame and time it happened.
class RecordingAudioOutput : public AudioOutput {
 public:
  struct Played {
    uint64_t frame;
    double time;
    uint32_t voice;
    std::string clip;
    float volume;
  };
  // `clock` gives (frame, time) for the record; null records zeros.
  using Clock = std::function<std::pair<uint64_t, double>()>;
  explicit RecordingAudioOutput(Clock clock = nullptr) : clock_(std::move(clock)) {}

  uint32_t newVoice() override { return nextVoice_++; }
  void play(uint32_t voice, const AudioClipPtr& clip, float volume) override {
    auto [frame, time] = clock_ ? clock_() : std::pair<uint64_t, double>{0, 0.0};
    played_.push_back({frame, time, voice, clip ? clip->name : std::string(), volume});
  }
  const std::vector<Played>& played() const { return played_; }
  void clear() { played_.clear(); }
  void setClock(Clock c) { clock_ = std::move(c); }

 private:
  Clock clock_;
  uint32_t nextVoice_ = 0;
  std::vector<Played> played_;
};

// An audio source on a scene object: one clip, one volume, one voice.
class AudioSource : public ComponentOf<AudioSource> {
 public:
  AudioClipPtr clip;
  float volume = 1.0f;
  // Starts the clip from its beginning (restarting it if it still plays).
  void play();

 private:
  uint32_t voice_ = UINT32_MAX;
};

}  // namespace platform
