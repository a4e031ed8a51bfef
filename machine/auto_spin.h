// AutoSpin: the autoplay of one machine. Started by the player for a number
// of spins, it presses spin through clickButton, as the spin button does,
// whenever the machine is free, and stops at a big win, when the cash cannot
// cover the stake, on any click, or when its spins are done; and at the
// player's own stop conditions: free spins awarded, a win above a number of
// stakes, the cash below a number of stakes. A level-up does not stop it:
// the new-level window shows for a moment and its reward is claimed (through
// the wallet's claim, as the window's button does). Off until started.
#pragma once

#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/ui.h"

class MachineScript;

class AutoSpin : public platform::ComponentOf<AutoSpin> {
 public:
  // Button: its own button pressed while it ran, by the button's key (a
  // click stops it as Click before the button sees the release).
  enum class Stop { None, Done, BigWin, FreeSpins, NewLevel, NoCash, Click, WinAbove, CashBelow, Button };

  MachineScript* machine = nullptr;
  platform::UIButton* button = nullptr;  // AUTO: opens the chooser, or stops a run
  platform::UIText* label = nullptr;  // "AUTO", or the spins left while it runs
  // The label's text: whether the autoplay runs and the spins it has left.
  std::function<std::string(bool running, int left)> labelText;

  // The stop conditions, chosen in the autoplay menu; a number of stakes of 0 is off.
  bool stopOnFreeSpins = true;
  int winAboveStakes = 0;   // stop after a spin that paid more than this many stakes
  int cashBelowStakes = 0;  // stop when the cash falls below this many stakes
  // How long a new-level window shows before the autoplay claims it.
  double levelWindowSeconds = 1.5;
  // The amounts those numbers of stakes are at the machine's stake now; 0: off.
  uint64_t winLimit() const;
  uint64_t cashLimit() const;

  // Plays `spins` spins (1 or more) from the next free moment on.
  void Start(int spins);
  // Stops at once; the spin under way finishes as usual.
  void Halt(Stop why);
  bool running() const { return left_ > 0 || waiting_; }
  int spinsLeft() const { return left_; }
  Stop lastStop() const { return lastStop_; }
  // True once after a click stopped the run: the autoplay button that click
  // released must not open the chooser again.
  bool takeClickStop();

  void frameTick() override;

 private:
  bool machineFree() const;
  void showLabel();

  int left_ = 0;
  bool waiting_ = false;  // the last spin pressed has not settled yet
  int freeSeen_ = 0;
  double levelSeenAt_ = -1;  // when the new-level window was first seen open; -1: not open
  bool armed_ = false;    // a click counts from the frame after the start
  Stop lastStop_ = Stop::None;
  bool clickStop_ = false;
};
