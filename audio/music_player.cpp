#include "audio/music_player.h"

#include <algorithm>
#include <cmath>

#include "platform/scene.h"
#include "platform/scene_object.h"

void MusicPlayer::onCreate() {
  source_ = &object().addComponent<platform::AudioSource>();
  source_->looping = true;
}

void MusicPlayer::setVolume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : volume_;
  send();
}

void MusicPlayer::send() {
  if (!source_ || playing_.empty()) return;
  const float v = volume_ * duck_;
  if (v == sent_) return;
  sent_ = v;
  source_->setVolume(v);
}

void MusicPlayer::frameTick() {
  // A run that plays no music costs no more than this.
  if (!source_ || !makeTrack) return;
  const std::string want = track && volume_ > 0 ? track() : std::string();
  if (want != playing_ && (want.empty() || want != missing_)) {
    platform::AudioClipPtr clip = want.empty() ? nullptr : makeTrack(want);
    const bool made = clip && !clip->samples.empty();
    missing_ = made ? std::string() : want;  // a name that made nothing is not asked for again at once
    if (made) {
      playing_ = want;
      source_->clip = std::move(clip);
      source_->volume = sent_ = volume_ * duck_;
      source_->play();
    } else if (!playing_.empty()) {
      source_->stop();
      playing_.clear();
    }
  }
  // The duck glides, exponentially, so that it sounds even.
  const double dt = scene().loop().elapsedSeconds();
  const bool down = ducked && ducked();
  const float target = down ? kDuckedGain : 1.0f;
  // A quarter of the time is the glide's time constant: it ends within the time
  // (the last 2 %, a fraction of a decibel, in one step).
  const double tau = (down ? kDuckSeconds : kReturnSeconds) / 4;
  duck_ = float(target + (duck_ - target) * std::exp(-dt / tau));
  if (std::fabs(duck_ - target) < 0.02f) duck_ = target;
  send();
}
