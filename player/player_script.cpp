// PlayerScript: the wallet's lifecycle, credits, labels and saves. The
// experience bar and levels are in player_script_experience.cpp.
#include "player/player_script.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "effects/rotate_pulse_ui.h"
#include "platform/scene.h"
#include "player/chest_counter.h"
#include "player/save_system.h"

namespace {

// A credit's label count always takes this many steps.
constexpr uint64_t kCountSteps = 25;
constexpr double kCountStepSeconds = 0.04;

void show(platform::UIText* label, uint64_t value) {
  if (label) label->setAmount(value);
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
  // A credit still counting up or a stake taken since the last save would
  // be lost by quitting here, so the wallet is saved first when it changed.
  if (scene().input().escapePressed()) quitSaved();
}

void PlayerScript::quitSaved() {
  SaveIfChanged();
  scene().app().quit();
}

platform::Sequence PlayerScript::BalanceUpdate(uint64_t win) {
  // The whole credit lands at once, so stopping this count early loses only
  // the label's animation; the next save writes the credited cash.
  // Cash stops at the largest amount rather than wrapping round to nearly
  // nothing; only what was really credited is counted.
  visualCash = cash;
  cash = saturatingAdd(cash, win);
  const uint64_t credited = cash - visualCash;
  // Saved with the credit, not after the count: the count is only the label.
  if (credited != 0) Save();
  const uint64_t step = credited / kCountSteps;
  setCoinPulse(true);
  uint64_t rest = credited;
  uint64_t stepsTaken = 0;
  while (rest != 0) {
    // The last step carries what the integer division left over (all of a
    // credit below 25), so the count always ends after 25 steps.
    const uint64_t add = ++stepsTaken >= kCountSteps ? rest : step;
    rest -= add;
    visualCash = saturatingAdd(visualCash, add);
    // A stake taken while this count runs lowers the cash under the count:
    // the label never shows money the player does not have.
    show(cash_text, std::min(visualCash, cash));
    co_await platform::WaitSeconds(kCountStepSeconds);
  }
  // Whatever else changed the cash meanwhile, the label ends on the truth.
  if (credited != 0) show(cash_text, cash);
  setCoinPulse(false);
  Save();
}

void PlayerScript::Pay(platform::SceneObject& on, uint64_t win) {
  if (on.activeInHierarchy()) {
    on.startSequence(BalanceUpdate(win));
    return;
  }
  cash = saturatingAdd(cash, win);
  visualCash = cash;
  show(cash_text, cash);
  Save();
}

void PlayerScript::Gain(platform::SceneObject& on, float exp) {
  if (on.activeInHierarchy()) {
    on.startSequence(ExpUpdate(exp));
    return;
  }
  const uint32_t before = level;
  AddExperience(exp);
  if (level != before) expBarMoving = true;
  setBarFill(expBarSize);
  show(level_text, level);
  Save();
}

void PlayerScript::DiamondsWon(int32_t x) {
  // A negative x takes diamonds away (never below none); a positive one saturates.
  if (x < 0)
    diamonds -= std::min(diamonds, static_cast<uint64_t>(-static_cast<int64_t>(x)));
  else
    diamonds = saturatingAdd(diamonds, static_cast<uint64_t>(x));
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
  if (howMany < 0)
    loteryTickets -= std::min(loteryTickets, static_cast<uint64_t>(-static_cast<int64_t>(howMany)));
  else
    loteryTickets = saturatingAdd(loteryTickets, static_cast<uint64_t>(howMany));
  Save();
}

void PlayerScript::GetLootBoxes(int32_t howMany) {
  // The chest counter owns the chest count and its labels: the wallet only
  // hands chests over to it, and without one there is nowhere for them to go.
  if (!lootBoxes) return;
  lootBoxes->AddBoxes(howMany);
}

void PlayerScript::Load() {
  bool keepFile = false;
  std::optional<PlayerSaveData> data = SaveSystem::LoadPlayer(scene().app(), &keepFile);
  saveBlocked_ = keepFile;
  if (!data) return;
  cash = data->cash;
  diamonds = data->diamonds;
  loteryTickets = data->loteryTickets;
  level = data->level;
  setBarFill(data->expBarSize);
  lastSaved_ = savedValues();
  loadedFromFile_ = true;
}

PlayerScript::Saved PlayerScript::savedValues() const {
  PlayerSaveData d(*this);
  return {d.cash, d.diamonds, d.loteryTickets, d.level, d.expBarSize};
}

void PlayerScript::Save() {
  if (saveBlocked_ && !saveTarget) return;  // logged once when the file was found and kept
  if (pendingSave_.running()) return;  // this frame's save is already on its way
  if (scene().loop().endOfFrameAhead()) {
    pendingSave_ = object().startSequence(SaveAtEndOfFrame());
    if (pendingSave_.running()) return;
  }
  if (holds_ > 0) {
    saveHeld_ = true;
    return;
  }
  SaveNow();
}

PlayerScript::SaveHold::SaveHold(PlayerScript* wallet) : wallet_(wallet) {
  if (wallet_) ++wallet_->holds_;
}

PlayerScript::SaveHold::~SaveHold() {
  if (!wallet_ || --wallet_->holds_ > 0 || !wallet_->saveHeld_) return;
  wallet_->SaveNow();
}

void PlayerScript::SaveNow() {
  if (saveTarget) {
    saveHeld_ = false;
    platform::AppendedText after = std::move(following_);
    following_ = {};
    lastSaved_ = savedValues();
    saveTarget->write(std::move(after), [this](bool saved) { lastSaveFailed_ = !saved; });
    return;
  }
  if (saveBlocked_) return;
  saveHeld_ = false;  // a held save goes with this one
  // Counted as saved from the hand-over on, so that a way out does not hand
  // the same values over again; a save that fails is due again.
  const Saved values = savedValues();
  lastSaved_ = values;
  // The log text waiting for this save goes out with it, as it is put in place.
  platform::AppendedText after = std::move(following_);
  following_ = {};
  SaveSystem::SavePlayer(
      scene().app(), PlayerSaveData(*this), &saveFailure,
      [this, values](bool saved) {
        lastSaveFailed_ = !saved;
        if (!saved && lastSaved_ == values) lastSaved_.reset();
      },
      std::move(after));
}

platform::Sequence PlayerScript::SaveAtEndOfFrame() {
  co_await platform::EndOfFrame();
  SaveNow();
}

void PlayerScript::SaveIfChanged() {
  // A way out of the app may come in the middle of a frame: write at once
  // rather than wait for an end of frame that may never come.
  if (pendingSave_.running()) object().stopSequence(pendingSave_);
  if (changedSinceSave())
    SaveNow();
  else
    appendBehindLastSave();  // the save it waited for is no longer needed
}

void PlayerScript::AppendAfterSave(platform::AppendedFile& log, std::string text) {
  if (text.empty()) return;
  if ((saveTarget || !saveBlocked_) && (!following_.empty() || changedSinceSave())) {
    assert((!following_.file || following_.file == &log) && "one log at a time follows the wallet's saves");
    following_.file = &log;
    following_.text += text;
    Save();
    return;
  }
  // The last save already holds what the text tells (or there is no save to
  // wait for): it goes behind that save, on the disk or still on its way.
  appendBehind({&log, std::move(text)});
}

void PlayerScript::appendBehindLastSave() {
  if (following_.empty()) return;
  platform::AppendedText text = std::move(following_);
  following_ = {};
  appendBehind(std::move(text));
}

void PlayerScript::appendBehind(platform::AppendedText text) {
  if (saveTarget) return saveTarget->appendBehindLastWrite(std::move(text));
  platform::AppServices& app = scene().app();
  app.appendBehind(SaveSystem::SavePath(app), std::move(text));
}

void PlayerScript::setCoinPulse(bool on) {
  if (coin_pulse) coin_pulse->setEnabled(on);
}
