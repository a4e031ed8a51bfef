// Loudness: the integrated loudness of a mono signal in LUFS, as ITU-R
// BS.1770-4 and EBU R128 define it (K-weighting, 400 ms blocks every 100 ms,
// the absolute gate at -70 LUFS and the relative gate 10 LU under the
// ungated level). A mono signal counts as one channel. A signal shorter than
// one block is measured as one block, padded with silence: a short sound's
// level is its energy over 400 ms. Depends on the standard library only.
#pragma once

#include <cstddef>
#include <vector>

namespace platform {

// What silence measures (nothing passes the absolute gate).
inline constexpr double kSilenceLufs = -70.0;

// Integrated loudness of `samples` (floats in [-1, 1]) at `sampleRate`, in
// LUFS; kSilenceLufs when no block passes the absolute gate.
double integratedLoudness(const std::vector<float>& samples, int sampleRate);

// The sample peak of `samples`, in dBFS (-inf for silence).
double samplePeakDb(const std::vector<float>& samples);

}  // namespace platform
