// PlayerScript: the wallet's lifecycle, credits, labels and saves. The
// experience bar and levels are in player_script_experience.cpp.
#include "player/player_script.h"

#include <string>

#include "bonus/loot_boxes.h"
#include "platform/scene.h"
#include "player/save_system.h"
#include "ui/rotate_pulse_ui.h"

namespace {

// A credit's label count always takes this many steps.
constexpr uint64_t kCountSteps = 25;
constexpr double kCountStepSeconds = 0.04;

void show(platform::UIText* label, uint64_t value) {
  if (label) label->text = std::to_string(value);
}

}  // namespace

void PlayerScript::onFirstEnable() {
  Load();
  show(cash_text, cash);
  show(level_text, level);
  show(diamonds_text, diamonds);
}

void PlayerScript::frameTick() {
  if (new_level_window && new_level_window->activeSelf()) expBarMoving = false;
  // Quitting is immediate and deliberately unsaved: every change that matters
  // has already been saved when it happened.
  if (scene().input().escapePressed()) scene().app().quit();
}

platform::Sequence PlayerScript::BalanceUpdate(uint64_t win) {
  // The whole credit lands at once, so stopping this count early loses only
  // the label's animation; the next save writes the credited cash.
  visualCash = cash;
  cash += win;
  const uint64_t step = win / kCountSteps;
  setCoinPulse(true);
  uint64_t rest = win;
  uint64_t stepsTaken = 0;
  while (rest != 0) {
    // The last step carries what the integer division left over (all of a
    // credit below 25), so the label always ends at the credited amount and
    // the count always ends after 25 steps.
    const uint64_t add = ++stepsTaken >= kCountSteps ? rest : step;
    rest -= add;
    visualCash += add;
    show(cash_text, visualCash);
    co_await platform::WaitSeconds(kCountStepSeconds);
  }
  setCoinPulse(false);
  Save();
}

void PlayerScript::DiamondsWon(int32_t x) {
  diamonds += static_cast<uint64_t>(static_cast<int64_t>(x));  // a negative x takes diamonds away
  show(diamonds_text, diamonds);
  Save();
}

void PlayerScript::CashUpdate() {
  show(cash_text, cash);
  show(diamonds_text, diamonds);
  setCoinPulse(false);
  Save();
}

void PlayerScript::GetLotteryTickets(int32_t howMany) {
  loteryTickets += static_cast<uint64_t>(static_cast<int64_t>(howMany));
  Save();
}

void PlayerScript::GetLootBoxes(int32_t howMany) {
  // The chest counter owns the chest count and its labels: the wallet only
  // hands chests over to it, and without one there is nowhere for them to go.
  if (!lootBoxes) return;
  lootBoxes->AddBoxes(howMany);
}

void PlayerScript::Load() {
  std::optional<PlayerSaveData> data = SaveSystem::LoadPlayer(scene().app());
  if (!data) return;
  cash = data->cash;
  diamonds = data->diamonds;
  loteryTickets = data->loteryTickets;
  level = data->level;
  setBarFill(data->expBarSize);
}

void PlayerScript::Save() {
  if (pendingSave_.running()) return;  // this frame's save is already on its way
  if (scene().loop().endOfFrameAhead()) {
    pendingSave_ = object().startSequence(SaveAtEndOfFrame());
    if (pendingSave_.running()) return;
  }
  SaveSystem::SavePlayer(*this);
}

platform::Sequence PlayerScript::SaveAtEndOfFrame() {
  co_await platform::EndOfFrame();
  SaveSystem::SavePlayer(*this);
}

void PlayerScript::setCoinPulse(bool on) {
  if (coin_pulse) coin_pulse->setEnabled(on);
}
