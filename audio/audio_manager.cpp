// AudioManager: one audio source per named sound, played by exact name.
#include "audio/audio_manager.h"

#include "platform/scene_object.h"

AudioManager::AudioManager(const AudioManager& other)
    : ComponentOf<AudioManager>(other), sounds(other.sounds) {
  // The original's sources belong to the original's object; pointing at them
  // would let the copy cut the original's voices.
  for (Sound& s : sounds) s.source = nullptr;
}

void AudioManager::onCreate() {
  // Sources are made before anything can ask for a sound, so Play never has
  // to build one mid-game. Every other source setting keeps its default (no loop).
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    platform::AudioSource& src = object().addComponent<platform::AudioSource>();
    sounds[i].source = &src;
    src.clip = sounds[i].clip;
    src.volume = sounds[i].volume * master_;
  }
}

void AudioManager::setMaster(float master) {
  master_ = master;
  for (Sound& s : sounds)
    if (s.source) s.source->volume = s.volume * master_;
}

void AudioManager::prepare(std::size_t i) {
  if (!makeClip || i >= sounds.size()) return;
  Sound& s = sounds[i];
  if (s.clip && !s.clip->samples.empty()) return;
  if (platform::AudioClipPtr made = makeClip(s.name)) {
    s.clip = made;
    if (s.source) s.source->clip = made;
  }
}

void AudioManager::Play(const std::string& name) {
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    Sound& s = sounds[i];
    if (s.name != name) continue;
    prepare(i);
    // One voice per name: a replay in the same frame restarts it, so it sounds once.
    if (s.source) s.source->play();
    return;
  }
}
