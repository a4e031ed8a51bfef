// AudioManager: the game's sound player. Holds the table of named sounds, gives
// each one its own audio source when it is created and plays them by name.
// Each name has one voice (a replay restarts it); different names mix.
// Depends on platform/audio.h.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/component.h"

// One named sound of the table.
struct Sound {
  std::string name;                         // compared exactly, case and spaces included
  platform::AudioClipPtr clip;              // the sound itself
  platform::AudioSource* source = nullptr;  // its own player, made on creation
  float volume = 1.0f;                      // playback volume handed to the source
};

class AudioManager : public platform::ComponentOf<AudioManager> {
 public:
  std::vector<Sound> sounds;  // the table; the first entry of a name wins

  AudioManager() = default;
  // A copy has no sources yet: its own creation step makes them.
  AudioManager(const AudioManager& other);

  // Adds one audio source per entry to this object, with the entry's clip and volume.
  void onCreate() override;
  // Scales every sound's own volume by `master` (0 silences, 1 plays them as designed).
  void setMaster(float master);
  float master() const { return master_; }
  // Starts the first entry named exactly `name` from the beginning; an unknown name plays nothing.
  void Play(const std::string& name);

  // Makes a sound's samples. Set where the table starts with names only (a
  // window makes its sounds after its first frame): a sound then gets its
  // samples when `prepare` reaches it or when it is first played, whichever
  // comes first, so nothing asked for is ever silent.
  std::function<platform::AudioClipPtr(const std::string&)> makeClip;
  // Gives entry `i` its samples now if it has none and `makeClip` is set.
  void prepare(std::size_t i);

 private:
  float master_ = 1.0f;
};
