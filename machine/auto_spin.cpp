/*
 * Plays a counted run of spins by pressing the machine's spin for the player. Start sets the
 * count, then frameTick looks each frame for a reason to stop, waits until machine and wallet have
 * settled, and presses again. Each stop it decides on goes through Halt, which keeps the reason.
 */
#include "machine/auto_spin.h"

#include "machine/machine_script.h"
#include "platform/scene.h"
#include "player/player_script.h"

void AutoSpin::Start(int spins) {
  if (!machine || spins < 1) return;
  left_ = spins;
  waiting_ = false;
  armed_ = false;
  freeSeen_ = machine->getFreeSpins();
  levelSeenAt_ = -1;
  lastStop_ = Stop::None;
  showLabel();
}

void AutoSpin::Halt(Stop why) {
  left_ = 0;
  waiting_ = false;
  lastStop_ = why;
  if (why == Stop::Click) clickStop_ = true;
  showLabel();
}

// 0 means no limit. A stake of 10 with winAboveStakes 20 gives 200.
uint64_t AutoSpin::winLimit() const {
  return machine && winAboveStakes > 0 ? machine->getStake() * uint64_t(winAboveStakes) : 0;
}

uint64_t AutoSpin::cashLimit() const {
  return machine && cashBelowStakes > 0 ? machine->getStake() * uint64_t(cashBelowStakes) : 0;
}

bool AutoSpin::takeClickStop() {
  bool was = clickStop_;
  clickStop_ = false;
  return was;
}

void AutoSpin::showLabel() {
  if (label && labelText) label->setText(labelText(running(), left_));
}

// Free spins must be used up first, so they are not counted against left_.
bool AutoSpin::machineFree() const {
  const PlayerScript* ps = machine->playerscript;
  bool free = machine->spin_button && machine->spin_button->interactable && machine->spin_button->isActiveAndEnabled() &&
              !machine->buttonClicked && !machine->slots_go_up && !machine->isSpinning && !machine->newBigWinToShow &&
              machine->getFreeSpins() == 0;
  for (bool r : machine->roller_spinning) free = free && !r;
  return free && (!ps || (ps->gotAllExp && !ps->newLevelToShow));
}

void AutoSpin::frameTick() {
  // The click that stopped the run has been released by the next press.
  if (!running()) {
    if (clickStop_ && scene().input().pointerPressed()) clickStop_ = false;
    return;
  }
  if (!machine) return;
  PlayerScript* ps = machine->playerscript;
  // Skipped on the first tick, so the press that started the run cannot also stop it.
  if (armed_ && scene().input().pointerPressed()) return Halt(Stop::Click);
  armed_ = true;
  if (machine->newBigWinToShow || (machine->big_win_window && machine->big_win_window->activeInHierarchy()))
    return Halt(Stop::BigWin);
  int free = machine->getFreeSpins();
  // The baseline follows the count down: after 10 falls to 8, a rise to 18 is a new award.
  bool awarded = free > freeSeen_;
  freeSeen_ = free;
  if (awarded && stopOnFreeSpins) return Halt(Stop::FreeSpins);
  if (ps && ps->new_level_window && ps->new_level_window->activeInHierarchy()) {
    // The window shows for a moment, then its reward is claimed as its button would.
    const double now = scene().loop().time();
    if (levelSeenAt_ < 0) levelSeenAt_ = now;
    if (now - levelSeenAt_ < levelWindowSeconds) return;
    levelSeenAt_ = -1;
    ps->ClaimLevelReward();
    return;
  }
  levelSeenAt_ = -1;
  if (!machineFree()) return;
  const bool settled = waiting_;
  waiting_ = false;
  // Judged once per spin of this run, so an earlier win cannot stop it; a win equal to the limit
  // plays on.
  if (settled && winLimit() > 0 && machine->lastPaid() > winLimit()) return Halt(Stop::WinAbove);
  // Reached after the last spin has settled, so its win is still checked above.
  if (left_ == 0) return Halt(Stop::Done);
  if (ps && ps->cash < machine->getStake()) return Halt(Stop::NoCash);
  if (ps && cashLimit() > 0 && ps->cash < cashLimit()) return Halt(Stop::CashBelow);
  machine->clickButton(true);
  --left_;
  waiting_ = true;
  showLabel();
}
