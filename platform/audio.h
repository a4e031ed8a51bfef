// Audio: clips of PCM samples, sources that play them, and the output they
// play through. Each source is one voice: a new play restarts it; different
// sources mix. A voice may loop its clip (the music) and have its volume
// changed while it plays. The headless output keeps a record of what played and when:
// how often each clip played, and the most recent plays in order.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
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
  // As play, but the clip starts again from its beginning each time it ends,
  // until the voice plays something else or stops.
  virtual void loop(uint32_t voice, const AudioClipPtr& clip, float volume) = 0;
  // Sets the volume of what `voice` plays now, without restarting it.
  virtual void setVolume(uint32_t voice, float volume) = 0;
  // Silences `voice`.
  virtual void stop(uint32_t voice) = 0;
};

// Plays nothing; remembers each play with the frame and time it happened.
// A headless run may go on for days, so the record is bounded: every clip's
// count is kept, but of the plays themselves only the most recent.
class RecordingAudioOutput : public AudioOutput {
 public:
  struct Played {
    uint64_t frame;
    double time;
    uint32_t voice;
    std::string clip;
    float volume;
    bool looped = false;
  };
  // At least this many of the latest plays stay in played() (at most twice
  // as many: the oldest half is dropped at once when the record is full).
  static constexpr std::size_t kRecentPlays = 512;
  // `clock` gives (frame, time) for the record; null records zeros.
  using Clock = std::function<std::pair<uint64_t, double>()>;
  explicit RecordingAudioOutput(Clock clock = nullptr) : clock_(std::move(clock)) {}

  uint32_t newVoice() override { return nextVoice_++; }
  void play(uint32_t voice, const AudioClipPtr& clip, float volume) override;
  void loop(uint32_t voice, const AudioClipPtr& clip, float volume) override;
  // The volume last given to `voice` (by a play, loop or setVolume); 0 once stopped or never played.
  void setVolume(uint32_t voice, float volume) override;
  void stop(uint32_t voice) override { setVolume(voice, 0); }
  float volumeOf(uint32_t voice) const;
  // The latest plays, oldest first: every play since the start (or the last
  // clear) until 2 x kRecentPlays are on record, when the oldest are dropped
  // down to kRecentPlays.
  const std::vector<Played>& played() const { return played_; }
  // How often a clip of that name played since the start (or the last clear),
  // whether or not those plays are still in played().
  uint64_t count(std::string_view clip) const;
  // Plays since the start (or the last clear).
  uint64_t total() const { return total_; }
  void clear();
  void setClock(Clock c) { clock_ = std::move(c); }

 private:
  Clock clock_;
  uint32_t nextVoice_ = 0;
  std::vector<Played> played_;
  std::map<std::string, uint64_t, std::less<>> counts_;
  std::map<uint32_t, float> volumes_;
  uint64_t total_ = 0;
};

// An audio source on a scene object: one clip, one volume, one voice.
class AudioSource : public ComponentOf<AudioSource> {
 public:
  AudioClipPtr clip;
  float volume = 1.0f;
  bool looping = false;  // play() starts the clip looping
  // Starts the clip from its beginning (restarting it if it still plays).
  void play();
  // Changes the volume, of what plays now too.
  void setVolume(float v);
  // Silences what the source plays.
  void stop();

 private:
  uint32_t voice_ = UINT32_MAX;
};

}  // namespace platform
