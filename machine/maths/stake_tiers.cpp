/*
 * Finds a stake ladder by exact machine name and level in constant tables. The returned pointer
 * refers to static storage, so it stays valid and the caller must not free it.
 */
#include "machine/maths/stake_tiers.h"

namespace slotmaths {

// The raise limits sit one below the top rung, so the top rung is reached and not passed.
const StakeTier* stakeTier(std::string_view machine, int32_t level) {
  static constexpr StakeTier kClassic[3] = {{100, 100, 499, 100},
                                            {50000, 50000, 249999, 50000},
                                            {50000000, 50000000, 249999999, 50000000}};
  // At level 1 the stake starts at 1000 and moves by 500: 2000 is within 2499, so it can rise to
  // 2500, where raising stops.
  static constexpr StakeTier kMiami[3] = {{1000, 500, 2499, 1000},
                                          {500000, 500000, 2499999, 500000},
                                          {500000000, 500000000, 2499999999ull, 500000000}};
  static constexpr StakeTier kSoccer[3] = {{10000, 5000, 24999, 10000},
                                           {5000000, 5000000, 24999999, 5000000},
                                           {5000000000ull, 5000000000ull, 24999999999ull, 5000000000ull}};
  // Checked first, because level - 1 indexes the three-entry tables below.
  if (level < 1 || level > 3) return nullptr;
  if (machine == "classic") return &kClassic[level - 1];
  if (machine == "miami") return &kMiami[level - 1];
  if (machine == "soccer") return &kSoccer[level - 1];
  return nullptr;
}

}  // namespace slotmaths
