// AutoSpin: the autoplay of one machine. Started by the player for a number
// of spins, it presses spin through clickButton, as the spin button does,
// whenever the machine is free, and stops at a big win, when free spins are
// awarded, when a new-level window opens, when the cash cannot cover the
// stake, on any click, or when its spins are done. Off until started.
#pragma once

#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/ui.h"

class MachineScript;

class AutoSpin : public platform::ComponentOf<AutoSpin> {
 public:
  enum class Stop { None, Done, BigWin, FreeSpins, NewLevel, NoCash, Click };

  MachineScript* machine = nullptr;
  platform::UIText* label = nullptr;  // "AUTO", or the spins left while it runs
  // The label's text: whether the autoplay runs and the spins it has left.
  std::function<std::string(bool running, int left)> labelText;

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
  bool armed_ = false;    // a click counts from the frame after the start
  Stop lastStop_ = Stop::None;
  bool clickStop_ = false;
};
