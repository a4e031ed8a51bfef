// Random: the game's one source of random numbers. A seed makes every run
// repeatable on every machine (the generator and the range mapping are our
// own, not the standard library's implementation-defined distributions).
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  // A generator on exactly these four words (not all zero), and the words a
  // generator is on: for simulators that step several streams side by side.
  static Random fromState(const uint64_t (&s)[4]) {
    Random r;
    for (int i = 0; i < 4; ++i) r.s_[i] = s[i];
    return r;
  }
  void state(uint64_t (&s)[4]) const {
    for (int i = 0; i < 4; ++i) s[i] = s_[i];
  }
  void reseed(uint64_t seed);
  // A seed taken from the system (time and entropy), for unseeded runs.
  static uint64_t systemSeed();
  // The seed of the named stream `name` of a run seeded with `seed`: streams
  // of one run are independent, and each is repeatable on its own.
  static uint64_t streamSeed(uint64_t seed, std::string_view name);

  // Uniform integer in [lo, hiExclusive); returns lo when the range is empty.
  // Inline: the reels' simulators draw hundreds of millions a second.
  int32_t range(int32_t lo, int32_t hiExclusive) {
    if (hiExclusive <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hiExclusive) - lo);
    // Lemire: take the high word of a 32x32 product, reject the biased low
    // part. The threshold is below span, so a low part of span or more is
    // accepted without working it out.
    for (;;) {
      // span < 2^32, so the product of a 32-bit draw and span fits 64 bits.
      const uint64_t m = (next() >> 32) * span;
      const uint32_t low = static_cast<uint32_t>(m);
      if (low >= uint32_t(span) || low >= (uint32_t(-uint32_t(span))) % uint32_t(span))
        return static_cast<int32_t>(lo + static_cast<int64_t>(m >> 32));
    }
  }
  // Uniform float in [lo, hi], both bounds included.
  float range(float lo, float hi);
  // xoshiro256**.
  uint64_t next() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
  }

 private:
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t s_[4];
};

}  // namespace platform
