// Sound synthesis: the game's eleven sound effects and its music loops (one
// for the menu, one for each machine), made from sine partials and seeded
// noise at 48 kHz mono. Each is set to its own loudness in play (docs/sound.md). Every call gives the same samples (the
// noise has its own seed, apart from the scene's random numbers). Each clip
// peaks below full scale, carries no DC and fades in and out so that its ends
// do not click. Depends on platform/audio.h and audio/audio_manager.h.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "platform/audio.h"

// Sample rate of every synthesised clip.
inline constexpr int kSynthSampleRate = 48000;

// The eleven sound names, in table order: "Click" ... "Piano Cheer 3".
const std::vector<std::string>& gameSoundNames();

// Synthesises the named sound (the clip is named after it); null for a name
// that is not one of the game's. Costs a millisecond or two per clip, once:
// the clips are shared by every scene of the process.
platform::AudioClipPtr synthesiseSound(const std::string& name);

// The music's names: "Music Menu", then "Music <machine>" for each machine
// that has a track of its own.
const std::vector<std::string>& gameMusicNames();
// The track of a screen: "Music <name>" for a machine that has one, else "Music Menu".
std::string musicFor(const std::string& screen);
// Synthesises the named music loop: a few bars in C major whose end leads
// into its start without a seam (null for an unknown name). Tens of
// milliseconds a track, once a process.
platform::AudioClipPtr synthesiseMusic(const std::string& name);

// Whether the sound table's clips carry their samples.
enum class SoundSamples {
  Synthesised,  // every clip synthesised now (a run that plays sound)
  NamesOnly,    // named clips without samples, nothing synthesised (a run that cannot play
                // them: headless, muted); synthesiseSound still makes any of them when asked
};

// The game's sound table in gameSoundNames() order, each entry with its clip and
// the volume `volumes` gives its name (1.0 where absent). Sources are left empty.
std::vector<Sound> buildGameSounds(const std::map<std::string, float>& volumes,
                                   SoundSamples samples = SoundSamples::Synthesised);
