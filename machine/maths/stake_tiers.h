// The stake ladder of a machine: per machine level a base stake, a step,
// and the limits within which the stake buttons move it. The game data gives
// each machine level's base, step and top stake.
#pragma once

#include <array>
#include <cstdint>

namespace slotmaths {

constexpr int kMachineLevels = 3;

struct StakeTier {
  uint64_t base = 0, step = 0, raiseWhileAtMost = 0, lowerWhileAbove = 0;
  bool operator==(const StakeTier&) const = default;
};

// The rung from `base` up to `top` in steps of `step`: the raise limit sits
// one below the top, so the top is reached and not passed, and the stake
// never goes below the base. `top` - `base` must be a whole number of steps.
constexpr StakeTier stakeTierOf(uint64_t base, uint64_t step, uint64_t top) { return {base, step, top - 1, base}; }

// A machine's ladder: machine levels 1 to kMachineLevels.
using StakeLadder = std::array<StakeTier, kMachineLevels>;

// The tier of `ladder` at machine level 1 to kMachineLevels; null for any
// other level or an empty rung.
inline const StakeTier* stakeTier(const StakeLadder& ladder, int32_t level) {
  if (level < 1 || level > kMachineLevels) return nullptr;
  const StakeTier& t = ladder[std::size_t(level - 1)];
  return t.step == 0 ? nullptr : &t;
}

}  // namespace slotmaths
