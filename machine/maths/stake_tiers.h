// The stake ladder of each machine: per machine level a base stake, a step,
// and the limits within which the stake buttons move it.
#pragma once

#include <cstdint>
#include <string_view>

namespace slotmaths {

struct StakeTier {
  uint64_t base, step, raiseWhileAtMost, lowerWhileAbove;
};

// The tier of a machine at level 1 to 3; null for any other level or machine.
const StakeTier* stakeTier(std::string_view machine, int32_t level);

}  // namespace slotmaths
