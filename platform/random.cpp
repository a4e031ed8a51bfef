// xoshiro256** seeded through splitmix64; integer ranges (in the header) by
// Lemire's multiply-and-reject, so every value of a range is equally likely.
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
}  // namespace

void Random::reseed(uint64_t seed) {
  for (auto& s : s_) s = splitmix(seed);
}

uint64_t Random::systemSeed() {
  std::random_device rd;
  uint64_t t = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return (static_cast<uint64_t>(rd()) << 32) ^ rd() ^ t;
}

uint64_t Random::streamSeed(uint64_t seed, std::string_view name) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a of the name, then mixed with the seed
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  uint64_t x = seed ^ h;
  return splitmix(x);
}

float Random::range(float lo, float hi) {
  // 24 bits fill a float's mantissa; dividing by 2^24 - 1 reaches both ends.
  float u = static_cast<float>(next() >> 40) / 16777215.0f;
  return lo + (hi - lo) * u;
}

}  // namespace platform
