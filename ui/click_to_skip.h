// ClickToSkip: with "skip animations on click" on, a click hands the machine
// on screen its skip (the big-win count jumps to its end, the line display
// ends). With the choice off, or with no click, nothing changes.
#pragma once

#include <functional>

#include "platform/component.h"

class MachineScript;
class GameSettings;

class ClickToSkip : public platform::ComponentOf<ClickToSkip> {
 public:
  std::function<MachineScript*()> currentMachine;
  GameSettings* settings = nullptr;

  void frameTick() override;

 private:
  // The frame tick on a frame the pointer went down.
  [[gnu::noinline]] void pressed();
};
