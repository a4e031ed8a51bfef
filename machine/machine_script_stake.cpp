// The stake ladder: each machine has three machine levels, each with a base
// stake, a step and the limits within which the stake buttons move it (the
// game data gives each machine's tiers).
#include <cstdint>
#include <string>

#include "audio/audio_manager.h"
#include "machine/machine_script.h"
#include "machine/maths/stake_tiers.h"

using slotmaths::StakeTier;

namespace {
const StakeTier* tierFor(const slotmaths::StakeLadder& ladder, int32_t level) { return slotmaths::stakeTier(ladder, level); }
}  // namespace

void MachineScript::ustawPoziomMaszyny(int32_t poziom) {
  poziomMaszyny = poziom <= 1 ? 1 : poziom == 2 ? 2 : 3;
  if (const StakeTier* t = tierFor(stakes, poziomMaszyny)) stake = t->base;
  if (stake_text) stake_text->setAmount(stake);
}

void MachineScript::StakeUp() {
  if (onSpinOrStake) onSpinOrStake();
  if (poziomMaszyny >= 1 && poziomMaszyny <= 3) {
    if (const StakeTier* t = tierFor(stakes, poziomMaszyny))
      if (stake <= t->raiseWhileAtMost) stake += t->step;
    play("Click");
  }
  if (stake_text) stake_text->setAmount(stake);
}

void MachineScript::StakeDown() {
  if (onSpinOrStake) onSpinOrStake();
  if (poziomMaszyny >= 1 && poziomMaszyny <= 3) {
    if (const StakeTier* t = tierFor(stakes, poziomMaszyny))
      if (stake > t->lowerWhileAbove) stake -= t->step;
    play("Click");
  }
  if (stake_text) stake_text->setAmount(stake);
}

bool MachineScript::restoreStake(int32_t level, uint64_t to) {
  const StakeTier* t = level >= 1 && level <= 3 ? tierFor(stakes, level) : nullptr;
  if (!t || to < t->base || (to - t->base) % t->step != 0) return false;
  // The buttons raise the stake while it is at most the raise limit, so the
  // last raise to it started from a rung within that limit.
  if (to != t->base && to - t->step > t->raiseWhileAtMost) return false;
  poziomMaszyny = level;
  stake = to;
  if (stake_text) stake_text->setAmount(stake);
  return true;
}

bool MachineScript::stakeCanGoUp() const {
  const StakeTier* t = poziomMaszyny >= 1 && poziomMaszyny <= 3 ? tierFor(stakes, poziomMaszyny) : nullptr;
  return t && stake <= t->raiseWhileAtMost;
}

bool MachineScript::stakeCanGoDown() const {
  const StakeTier* t = poziomMaszyny >= 1 && poziomMaszyny <= 3 ? tierFor(stakes, poziomMaszyny) : nullptr;
  return t && stake > t->lowerWhileAbove;
}

uint64_t MachineScript::StakeCovering(uint64_t cash) const {
  const StakeTier* t = tierFor(stakes, poziomMaszyny);
  if (!t || t->step == 0) return 0;
  // Walk down the rungs StakeDown would take.
  for (uint64_t s = stake; s > t->lowerWhileAbove && s >= t->step;) {
    s -= t->step;
    if (s <= cash && s > 0) return s;
  }
  return 0;
}

uint64_t MachineScript::lowestStake() const {
  const StakeTier* t = tierFor(stakes, poziomMaszyny);
  if (!t || t->step == 0) return 0;
  uint64_t s = stake;
  while (s > t->lowerWhileAbove && s >= t->step && s - t->step > 0) s -= t->step;
  return s;
}

bool MachineScript::LowerStakeToCover(uint64_t cash) {
  const uint64_t s = StakeCovering(cash);
  if (s == 0) return false;
  stake = s;
  play("Click");
  if (stake_text) stake_text->setAmount(stake);
  return true;
}
