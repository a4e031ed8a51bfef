// WAV files: writes an AudioClip as 16-bit PCM mono and reads such a file
// back. Depends on platform/audio.h and the standard library only.
#pragma once

#include <string>

#include "platform/audio.h"

namespace platform {

// Writes `clip` to `path` as a 16-bit PCM mono WAV at the clip's sample rate.
// Samples outside [-1, 1] are clamped and NaN is written as silence. The file
// is written beside the target and renamed over it, so a failed write leaves
// any earlier file whole. Returns "" on success, else a message naming the path.
std::string writeWav(const std::string& path, const AudioClip& clip);

// Reads a 16-bit PCM mono WAV into `out` (samples scaled to [-1, 1] as writeWav scales them, the name
// left as it was). Returns "" on success, else a message naming the path and
// what is wrong with it; `out` is then unchanged.
std::string readWav(const std::string& path, AudioClip& out);

}  // namespace platform
