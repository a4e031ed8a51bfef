// xoshiro256** seeded through splitmix64; integer ranges by Lemire's
// multiply-and-reject, so every value of a range is equally likely.
#include "platform/random.h"

#include <chrono>
#include <random>

namespace platform {

namespace {
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::reseed(uint64_t seed) {
  for (auto& s : s_) s = splitmix(seed);
}

uint64_t Random::systemSeed() {
  std::random_device rd;
  uint64_t t = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return (static_cast<uint64_t>(rd()) << 32) ^ rd() ^ t;
}

uint64_t Random::next() {
  uint64_t result = rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

int32_t Random::range(int32_t lo, int32_t hiExclusive) {
  if (hiExclusive <= lo) return lo;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hiExclusive) - lo);
  // Lemire: take the high word of a 64x64 product, reject the biased low part.
  for (;;) {
    // span < 2^32, so the product of a 32-bit draw and span fits 64 bits.
    uint64_t m = (next() >> 32) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low >= (uint32_t(-uint32_t(span))) % uint32_t(span))
      return static_cast<int32_t>(lo + static_cast<int64_t>(m >> 32));
  }
}

float Random::range(float lo, float hi) {
  // 24 bits fill a float's mantissa; dividing by 2^24 - 1 reaches both ends.
  float u = static_cast<float>(next() >> 40) / 16777215.0f;
  return lo + (hi - lo) * u;
}

}  // namespace platform
