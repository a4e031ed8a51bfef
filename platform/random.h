// Random: the game's one source of random numbers. A seed makes every run
// repeatable on every machine (the generator and the range mapping are our
// own, not the standard library's implementation-defined distributions).
#pragma once

#include <cstdint>

namespace platform {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed);
  // A seed taken from the system (time and entropy), for unseeded runs.
  static uint64_t systemSeed();

  // Uniform integer in [lo, hiExclusive); returns lo when the range is empty.
  int32_t range(int32_t lo, int32_t hiExclusive);
  // Uniform float in [lo, hi], both bounds included.
  float range(float lo, float hi);
  uint64_t next();

 private:
  uint64_t s_[4];
};

}  // namespace platform
