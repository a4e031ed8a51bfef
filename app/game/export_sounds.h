// Sound export: writes the game's synthesised sounds as WAV files, so they can
// be listened to and measured outside the game. Depends on audio/sound_synth.h
// and platform/wav.h.
#pragma once

#include <string>

// Writes the eleven sounds as "DIR/<name>.wav" (for example "DIR/Piano Cheer 1.wav"),
// creating DIR if needed. Returns "" on success, else the first error met.
std::string exportSounds(const std::string& dir);
