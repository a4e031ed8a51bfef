// PlayerScript: the experience bar, level-ups and the level reward. The bar's
// fill at the current level is the whole state of experience; points beyond
// a full bar are dropped, so each level-up starts the new bar from empty.
#include "player/player_script.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "audio/audio_manager.h"

namespace {

// A count fills the bar in this many steps, this far apart.
constexpr float kExpSteps = 50.0f;
constexpr double kExpStepSeconds = 0.04;
constexpr uint64_t kRewardPerLevel = 1000;

}  // namespace

float PlayerScript::ExpForLevel(uint32_t level) {
  return 1000.0f * std::pow(static_cast<float>(level), 0.8f);
}

float PlayerScript::barFill() const { return exp_bar ? exp_bar->size() : 0.0f; }

void PlayerScript::setBarFill(float fill) {
  if (exp_bar) exp_bar->setSize(fill);
}

platform::Sequence PlayerScript::ExpUpdate(float gathered_exp) {
  gotAllExp = false;
  const float step = gathered_exp / kExpSteps;
  float rest = gathered_exp;
  // The points of a level are worked out again only when the level moves
  // (a power for every step otherwise).
  uint32_t pointsLevel = level;
  float points = ExpForLevel(level);
  // A step that rounds to zero (a vanishingly small amount) would never use
  // the rest up; such a count ends at once, as an empty one does.
  while (rest > 0 && step > 0) {
    if (level != pointsLevel) {
      pointsLevel = level;
      points = ExpForLevel(level);
    }
    // At level 0 the bar holds no points: step / 0 is +inf and the bar
    // clamps it to full, so the first points gained reach level 1.
    setBarFill(barFill() + step / points);
    if (barFill() >= 1.0f) {
      expBarMoving = true;
      platform::SequenceHandle levelUp = object().startSequence(LevelUpdate());
      co_await levelUp;
      setBarFill(0.0f);
    }
    rest -= step;
    co_await platform::WaitSeconds(kExpStepSeconds);
  }
  gotAllExp = true;
  Save();
}

platform::Sequence PlayerScript::LevelUpdate() {
  // The level stops at its largest value rather than wrapping round to 0.
  if (level < UINT32_MAX) ++level;
  if (level_text) level_text->setAmount(level);
  NewLevelWindow(level);
  Save();
  co_await platform::NextFrame{};
}

void PlayerScript::NewLevelWindow(uint32_t level) {
  // Several level-ups before the window is shown overwrite each other: the
  // player is paid once, for the highest level reached.
  reward_for_new_level = uint64_t(level) * kRewardPerLevel;
  if (new_level_text && levelTitle) new_level_text->setText(levelTitle(level));
  if (new_level_reward) new_level_reward->setAmount(reward_for_new_level);
  newLevelToShow = true;
}

uint64_t PlayerScript::PayWaitingLevelReward() {
  const bool open = new_level_window && new_level_window->activeSelf();
  if (!open && !newLevelToShow) return 0;
  const uint64_t reward = reward_for_new_level;
  cash = saturatingAdd(cash, reward);
  newLevelToShow = false;
  if (new_level_window) new_level_window->setActive(false);
  if (cash_text) cash_text->setAmount(cash);
  return reward;
}

void PlayerScript::ClaimLevelReward() {
  object().startSequence(BalanceUpdate(reward_for_new_level));
  if (audiomanager) audiomanager->Play("Blob");
  if (new_level_window) new_level_window->setActive(false);
  if (onLevelRewardClaimed) onLevelRewardClaimed(level, reward_for_new_level);
}
