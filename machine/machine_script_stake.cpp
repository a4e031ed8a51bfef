// The stake ladder: each machine has three machine levels, each with a base
// stake, a step and the limits within which the stake buttons move it.
#include <cstdint>
#include <string>

#include "machine/machine_script.h"
#include "ui/audio_manager.h"
#include "ui/social_script.h"

namespace {

struct StakeTier {
  uint64_t base, step, raiseWhileAtMost, lowerWhileAbove;
};

// The raise limits sit one below the top rung, so the top rung is reached and not passed.
const StakeTier* tierFor(const std::string& machine, int32_t level) {
  static constexpr StakeTier kClassic[3] = {{100, 100, 499, 100},
                                            {50000, 50000, 249999, 50000},
                                            {50000000, 50000000, 249999999, 50000000}};
  static constexpr StakeTier kMiami[3] = {{1000, 500, 2499, 1000},
                                          {500000, 500000, 2499999, 500000},
                                          {500000000, 500000000, 2499999999ull, 500000000}};
  static constexpr StakeTier kSoccer[3] = {{10000, 5000, 24999, 10000},
                                           {5000000, 5000000, 24999999, 5000000},
                                           {5000000000ull, 5000000000ull, 24999999999ull, 5000000000ull}};
  if (level < 1 || level > 3) return nullptr;
  if (machine == "classic") return &kClassic[level - 1];
  if (machine == "miami") return &kMiami[level - 1];
  if (machine == "soccer") return &kSoccer[level - 1];
  return nullptr;
}

}  // namespace

void MachineScript::ustawPoziomMaszyny(int32_t poziom) {
  poziomMaszyny = poziom <= 1 ? 1 : poziom == 2 ? 2 : 3;
  if (const StakeTier* t = tierFor(machine_name, poziomMaszyny)) stake = t->base;
  if (stake_text) stake_text->text = std::to_string(stake);
}

void MachineScript::StakeUp() {
  if (socialscript) socialscript->MessageOptionsHide();
  if (poziomMaszyny >= 1 && poziomMaszyny <= 3) {
    if (const StakeTier* t = tierFor(machine_name, poziomMaszyny))
      if (stake <= t->raiseWhileAtMost) stake += t->step;
    play("Click");
  }
  if (stake_text) stake_text->text = std::to_string(stake);
}

void MachineScript::StakeDown() {
  if (socialscript) socialscript->MessageOptionsHide();
  if (poziomMaszyny >= 1 && poziomMaszyny <= 3) {
    if (const StakeTier* t = tierFor(machine_name, poziomMaszyny))
      if (stake > t->lowerWhileAbove) stake -= t->step;
    play("Click");
  }
  if (stake_text) stake_text->text = std::to_string(stake);
}
