// PlayerScript: the experience bar, level-ups and the level reward. The bar's
// fill at the current level is the whole state of experience; points beyond
// a full bar are dropped, so each level-up starts the new bar from empty.
#include "player/player_script.h"

#include <algorithm>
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

namespace {

// The bar keeps its fill within 0 to 1, as the scroll bar that shows it
// does (NaN counts as empty).
float clampedFill(float s) { return s >= 0 ? std::min(s, 1.0f) : 0.0f; }

}  // namespace

float PlayerScript::barFill() const { return expBarSize; }

void PlayerScript::setBarFill(float fill) {
  expBarSize = clampedFill(fill);
  levelsToShow_ = 0;
  if (exp_bar) exp_bar->setSize(expBarSize);
}

void PlayerScript::AddExperience(float gathered_exp) {
  // The count's steps, applied at once: the same sums in the same order as
  // the bar shows them, so the level and the fill end exactly where the
  // count ends.
  const float step = gathered_exp / kExpSteps;
  float rest = gathered_exp;
  uint32_t pointsLevel = level;
  float points = ExpForLevel(level);
  // A step that rounds to zero (a vanishingly small amount) would never use
  // the rest up; such a count adds nothing, as an empty one does.
  while (rest > 0 && step > 0) {
    if (level != pointsLevel) {
      pointsLevel = level;
      points = ExpForLevel(level);
    }
    // At level 0 the bar holds no points: step / 0 is +inf and clamps to
    // full, so the first points gained reach level 1.
    expBarSize = clampedFill(expBarSize + step / points);
    if (expBarSize >= 1.0f) {
      LevelUp();
      ++levelsToShow_;
      expBarSize = 0.0f;
    }
    rest -= step;
  }
}

platform::Sequence PlayerScript::ExpUpdate(float gathered_exp) {
  // The points are the player's at once (and saved with the change that
  // earned them); the bar on screen then counts up to them in 50 steps,
  // through each level reached. Counts that overlap (a free spin's press
  // while its win still counts) step the one bar together.
  gotAllExp = false;
  AddExperience(gathered_exp);
  Save();
  const float step = gathered_exp / kExpSteps;
  float rest = gathered_exp;
  uint32_t pointsLevel = shownLevel();
  float points = ExpForLevel(pointsLevel);
  while (rest > 0 && step > 0) {
    if (shownLevel() != pointsLevel) {
      pointsLevel = shownLevel();
      points = ExpForLevel(pointsLevel);
    }
    float fill = clampedFill((exp_bar ? exp_bar->size() : 0.0f) + step / points);
    if (fill >= 1.0f && levelsToShow_ > 0) {
      expBarMoving = true;
      --levelsToShow_;
      if (level_text) level_text->setAmount(shownLevel());
      if (exp_bar) exp_bar->setSize(fill);
      // The new level shows for a frame before the bar moves on.
      platform::SequenceHandle pause = object().startSequence(OneFrame());
      co_await pause;
      fill = 0.0f;
    }
    // The bar never shows more than the player has.
    if (levelsToShow_ == 0) fill = std::min(fill, expBarSize);
    if (exp_bar) exp_bar->setSize(fill);
    rest -= step;
    co_await platform::WaitSeconds(kExpStepSeconds);
  }
  // Whatever else moved the bar meanwhile, it ends on the truth.
  levelsToShow_ = 0;
  if (exp_bar) exp_bar->setSize(expBarSize);
  if (level_text) level_text->setAmount(level);
  gotAllExp = true;
  Save();
}

void PlayerScript::LevelUp() {
  // The level stops at its largest value rather than wrapping round to 0.
  if (level < UINT32_MAX) ++level;
  NewLevelWindow(level);
}

platform::Sequence PlayerScript::OneFrame() { co_await platform::NextFrame{}; }

platform::Sequence PlayerScript::LevelUpdate() {
  LevelUp();
  if (level_text) level_text->setAmount(level);
  Save();
  co_await platform::NextFrame{};
}

void PlayerScript::NewLevelWindow(uint32_t level) {
  // Several level-ups before the window is shown overwrite each other: the
  // player is paid once, for the highest level reached.
  reward_for_new_level = uint64_t(level) * kRewardPerLevel;
  levelRewardWaiting = true;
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
  levelRewardWaiting = false;
  Save();
  if (new_level_window) new_level_window->setActive(false);
  if (cash_text) cash_text->setAmount(cash);
  return reward;
}

void PlayerScript::ClaimLevelReward() {
  // The reward leaves the waiting list in the same save that pays it.
  levelRewardWaiting = false;
  object().startSequence(BalanceUpdate(reward_for_new_level));
  if (audiomanager) audiomanager->Play("Blob");
  if (new_level_window) new_level_window->setActive(false);
  if (onLevelRewardClaimed) onLevelRewardClaimed(level, reward_for_new_level);
}
