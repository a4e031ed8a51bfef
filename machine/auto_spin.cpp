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

bool AutoSpin::takeClickStop() {
  bool was = clickStop_;
  clickStop_ = false;
  return was;
}

void AutoSpin::showLabel() {
  if (label && labelText) label->setText(labelText(running(), left_));
}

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
  const PlayerScript* ps = machine->playerscript;
  if (armed_ && scene().input().pointerPressed()) return Halt(Stop::Click);
  armed_ = true;
  if (machine->newBigWinToShow || (machine->big_win_window && machine->big_win_window->activeInHierarchy()))
    return Halt(Stop::BigWin);
  int free = machine->getFreeSpins();
  bool awarded = free > freeSeen_;
  freeSeen_ = free;
  if (awarded) return Halt(Stop::FreeSpins);
  if (ps && ps->new_level_window && ps->new_level_window->activeInHierarchy()) return Halt(Stop::NewLevel);
  if (!machineFree()) return;
  waiting_ = false;
  if (left_ == 0) return Halt(Stop::Done);
  if (ps && ps->cash < machine->getStake()) return Halt(Stop::NoCash);
  machine->clickButton(true);
  --left_;
  waiting_ = true;
  showLabel();
}
