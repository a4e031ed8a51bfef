#include "ui/machine_feedback.h"

#include "machine/machine_script.h"
#include "platform/scene.h"
#include "player/player_script.h"

bool MachineFeedback::spinRefused() const {
  if (!machine || !machine->playerscript) return false;
  // The same test the spin request makes before it takes the stake.
  return machine->playerscript->cash < machine->getStake() && machine->getFreeSpins() < 1;
}

void MachineFeedback::frameTick() {
  if (!machine) return;
  bool refused = spinRefused();
  if (machine->spin_button) {
    // Components stay with their object for its life, so the image found
    // once serves every frame (the search is a cast per component).
    if (spinImageOf_ != machine->spin_button) {
      spinImageOf_ = machine->spin_button;
      spinImage_ = machine->spin_button->object().getComponent<platform::UIImage>();
    }
    if (spinImage_) spinImage_->color = refused ? refusedSpinTint : platform::Color{1, 1, 1, 1};
  }
  if (machine->stake_text) machine->stake_text->color = refused ? refusedStakeColour : stakeColour;
  if (topBarDim) {
    bool up = machine->big_win_window && machine->big_win_window->activeInHierarchy();
    if (topBarDim->activeSelf() != up) topBarDim->setActive(up);
  }
  trackFreeSpins();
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
      // Built in the label's own storage: the text is longer than a string
      // holds without the heap.
      totalLabel->text.assign("FREE SPINS WON ");
      totalLabel->text += std::to_string(won);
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
  if (meterTitle) {
    // Built again only when the count moves; still written over anything else.
    if (!meterValid_ || meterPlayed_ != freeSpinsPlayed() || meterTotal_ != total_) {
      meterValid_ = true;
      meterPlayed_ = freeSpinsPlayed();
      meterTotal_ = total_;
      if (total_) {
        meterWant_.assign("FREE SPINS\n");
        meterWant_ += std::to_string(meterPlayed_);
        meterWant_ += '/';
        meterWant_ += std::to_string(total_);
      } else {
        meterWant_.assign("FREE\nSPINS");
      }
    }
    if (meterTitle->text != meterWant_) meterTitle->text = meterWant_;
  }
}
