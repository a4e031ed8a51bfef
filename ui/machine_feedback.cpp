#include "ui/machine_feedback.h"

#include "machine/machine_script.h"
#include "platform/scene.h"
#include "player/player_script.h"
#include "ui/words.h"

bool MachineFeedback::spinRefused() const {
  if (!machine || !machine->playerscript) return false;
  // The same test the spin request makes before it takes the stake.
  return machine->playerscript->cash < machine->getStake() && machine->getFreeSpins() < 1;
}

bool MachineFeedback::bigWinUp() const {
  return machine->big_win_window && machine->big_win_window->activeInHierarchy();
}

inline void MachineFeedback::writeRefusal() {
  bool refused = spinRefused();
  if (machine->spin_button && spinImage_) spinImage_->color = refused ? refusedSpinTint : platform::Color{1, 1, 1, 1};
  if (machine->stake_text) machine->stake_text->color = refused ? refusedStakeColour : stakeColour;
  writeStakeEnds();
}

void MachineFeedback::writeStakeEnds() {
  if (platform::UIButton* up = machine->stakeUp)
    up->setUnavailable(up->interactable && !machine->stakeCanGoUp() ? words::text(kHighestStake) : std::string_view());
  if (platform::UIButton* down = machine->stakeDown)
    down->setUnavailable(down->interactable && !machine->stakeCanGoDown() ? words::text(kLowestStake) : std::string_view());
}

void MachineFeedback::frameTick() {
  if (!machine) return;
  // Finding the spin button's image and showing or hiding the dim are rare:
  // the full tick does them, in their order.
  if ((machine->spin_button && spinImageOf_ != machine->spin_button) ||
      (topBarDim && topBarDim->activeSelf() != bigWinUp())) {
    tickFully();
    return;
  }
  writeRefusal();
  if (freeSpinsQuiet()) return;
  trackFreeSpins();
}

void MachineFeedback::tickFully() {
  if (machine->spin_button && spinImageOf_ != machine->spin_button) {
    // Components stay with their object for its life, so the image found
    // once serves every frame (the search is a cast per component).
    spinImageOf_ = machine->spin_button;
    spinImage_ = machine->spin_button->object().getComponent<platform::UIImage>();
  }
  writeRefusal();
  if (topBarDim) {
    bool up = bigWinUp();
    if (topBarDim->activeSelf() != up) topBarDim->setActive(up);
  }
  if (!freeSpinsQuiet()) trackFreeSpins();
}

bool MachineFeedback::freeSpinsQuiet() const {
  // Most frames no round of free spins is on, none was just awarded, no
  // total is up and the meter reads the idle text it was last given: the
  // round's tracking would change nothing.
  return machine->getFreeSpins() == lastFree_ && roundIdle_ && meterIdle();
}

bool MachineFeedback::meterIdle() const {
  // meterPlayed_ is taken with meterTotal_ and is 0 whenever it is.
  return !meterTitle || (meterTotal_ == 0 && meterWrittenTo_ == meterTitle &&
                         meterWrittenVersion_ == meterTitle->textVersion());
}

void MachineFeedback::trackFreeSpins() {
  int free = machine->getFreeSpins();
  PlayerScript* ps = machine->playerscript;
  if (free > lastFree_) total_ += free - lastFree_;  // awarded (or awarded again during the round)
  lastFree_ = free;
  // The round's winnings are counted from the first free spin on: the spin
  // that awarded them has been paid by then.
  if (total_ && !started_ && machine->slots_go_up) {
    started_ = true;
    cashAtStart_ = ps ? ps->cash : 0;
  }
  bool idle = !machine->slots_go_up && !machine->isSpinning;
  for (bool r : machine->roller_spinning) idle = idle && !r;
  double now = scene().loop().frameTime();
  if (total_ && started_ && free == 0 && idle) {
    uint64_t won = ps && ps->cash > cashAtStart_ ? ps->cash - cashAtStart_ : 0;
    if (totalLabel) {
      totalText_ = words::text("free_spins.won", {{"cash", words::amount(won)}});
      totalLabel->setText(totalText_);
      totalLabel->object().setActive(true);
    }
    totalUntil_ = now + totalSeconds;
    total_ = 0;
    started_ = false;
  }
  if (totalLabel && totalUntil_ >= 0 && now >= totalUntil_) {
    totalLabel->object().setActive(false);
    totalUntil_ = -1;
  }
  roundIdle_ = total_ == 0 && totalUntil_ < 0;
  if (meterTitle) {
    // Built again only when the count moves; still written over anything else.
    bool moved = meterTotal_ != total_ || meterPlayed_ != freeSpinsPlayed();
    if (moved) {
      meterPlayed_ = freeSpinsPlayed();
      meterTotal_ = total_;
      if (total_)
        meterWant_ = words::text("free_spins.meter_count",
                                 {{"played", words::count(meterPlayed_)}, {"total", words::count(total_)}});
      else
        meterWant_ = words::text("free_spins.meter");
    }
    if (moved || meterWrittenTo_ != meterTitle || meterWrittenVersion_ != meterTitle->textVersion()) {
      meterTitle->setText(meterWant_);
      meterWrittenTo_ = meterTitle;
      meterWrittenVersion_ = meterTitle->textVersion();
    }
  }
}
