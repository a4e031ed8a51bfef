/*
 * Records plays instead of sounding them, and lets sources drive whichever output their scene
 * holds. A source takes a voice id at its first play and reuses it. Volumes, counts and plays are
 * stored apart, so trimming the plays leaves the counts whole.
 */
#include "platform/audio.h"

#include "platform/scene.h"

namespace platform {

void RecordingAudioOutput::loop(uint32_t voice, const AudioClipPtr& clip, float volume) {
  play(voice, clip, volume);
  played_.back().looped = true;
}

void RecordingAudioOutput::setVolume(uint32_t voice, float volume) { volumes_[voice] = volume; }

float RecordingAudioOutput::volumeOf(uint32_t voice) const {
  auto it = volumes_.find(voice);
  return it == volumes_.end() ? 0.0f : it->second;
}

void RecordingAudioOutput::play(uint32_t voice, const AudioClipPtr& clip, float volume) {
  volumes_[voice] = volume;
  auto [frame, time] = clock_ ? clock_() : std::pair<uint64_t, double>{0, 0.0};
  const std::string_view name = clip ? std::string_view(clip->name) : std::string_view();
  auto it = counts_.find(name);
  if (it == counts_.end()) it = counts_.emplace(std::string(name), 0).first;
  ++it->second;
  ++total_;
  // Dropping half at once keeps the cost of a play constant on average and
  // the storage the same from then on.
  if (played_.size() >= 2 * kRecentPlays)
    played_.erase(played_.begin(), played_.end() - std::ptrdiff_t(kRecentPlays));
  // Trimming comes before the push, so the size never passes 1024: at 1024 it drops to 512, then
  // grows to 513. One reservation is enough.
  if (played_.capacity() == 0) played_.reserve(2 * kRecentPlays);
  played_.push_back({frame, time, voice, std::string(name), volume});
}

uint64_t RecordingAudioOutput::count(std::string_view clip) const {
  auto it = counts_.find(clip);
  return it == counts_.end() ? 0 : it->second;
}

// The clock and the next voice id stay, so ids that sources already hold are not handed out again.
void RecordingAudioOutput::clear() {
  played_.clear();
  counts_.clear();
  volumes_.clear();
  total_ = 0;
}

void AudioSource::play() {
  if (!clip) return;
  AudioOutput& out = scene().audio();
  if (voice_ == UINT32_MAX) voice_ = out.newVoice();
  if (looping)
    out.loop(voice_, clip, volume);
  else
    out.play(voice_, clip, volume);
}

void AudioSource::setVolume(float v) {
  volume = v;
  // Before the first play no voice exists; that play passes the stored volume on.
  if (voice_ != UINT32_MAX) scene().audio().setVolume(voice_, v);
}

void AudioSource::stop() {
  if (voice_ != UINT32_MAX) scene().audio().stop(voice_);
}

}  // namespace platform
