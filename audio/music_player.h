// MusicPlayer: the background music. Loops the track that `track` names at
// the player's music volume, cuts to another when the name changes, and
// ducks under what `ducked` says (a big-win count), gliding down and back up.
// Tracks are made by `makeTrack` when first played; while it is not set (a
// run that plays no sound, a window before its first frame) nothing is made
// or played. Depends on platform/audio.h.
#pragma once

#include <functional>
#include <string>

#include "platform/audio.h"
#include "platform/component.h"

class MusicPlayer : public platform::ComponentOf<MusicPlayer> {
 public:
  // The volume of the music under a duck: about 10 dB down.
  static constexpr float kDuckedGain = 0.3f;
  // How long the duck takes to go down and to come back up, in seconds.
  static constexpr double kDuckSeconds = 0.3, kReturnSeconds = 1.5;

  std::function<std::string()> track;   // the track that should play now; "" plays none
  std::function<bool()> ducked;         // whether the music goes under now
  std::function<platform::AudioClipPtr(const std::string&)> makeTrack;

  // The player's music volume, 0 (off) to 1.
  void setVolume(float volume);
  float volume() const { return volume_; }
  // The name of the track playing, "" while none does.
  const std::string& playing() const { return playing_; }
  // The duck's share of the volume now: 1, or down to kDuckedGain.
  float duckGain() const { return duck_; }

  void onCreate() override;
  void frameTick() override;

 private:
  void send();
  platform::AudioSource* source_ = nullptr;
  std::string playing_;
  std::string missing_;  // the last name that made no track
  float volume_ = 1.0f;
  float duck_ = 1.0f;
  float sent_ = -1.0f;  // the volume the source was last given
};
