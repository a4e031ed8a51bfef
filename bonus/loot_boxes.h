// LootBoxes: the chest counter on the buttons that lead to the chest screen:
// a chest icon that rocks while chests are waiting (and waits level with the
// scene's reduced motion), the number of chests and
// a background behind the number that shows only when there is one. The
// count itself is the wallet's `boxes`, which lives in memory only. The
// wallet hands it the chests it is given as its ChestCounter.
// Depends on the wallet and the chest screen's ChestToOpen.
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/sequence.h"
#include "platform/ui.h"
#include "player/chest_counter.h"

class PlayerScript;
class ChestToOpen;

class LootBoxes : public platform::ComponentOf<LootBoxes>, public ChestCounter {
 public:
  platform::UIImage* ChestIcon = nullptr;
  PlayerScript* playerscript = nullptr;
  platform::UIText* NumberOfBoxesDisplayer = nullptr;
  platform::UIImage* BackgroundOfNumber = nullptr;
  ChestToOpen* chesttoopen = nullptr;  // its count label is kept in step with this one

  // Starts the rocking and shows the count.
  void onFirstEnable() override;
  // Shows the count again: another counter, the shop or a bonus game may
  // have changed it while this one was off screen.
  void onActivate() override;
  // Shows the number's background only when there is a chest; clears the
  // wallet's turnOff hand-shake flag.
  void frameTick() override;

  // Adds chests and refreshes both count labels.
  void AddBoxes(int32_t howMany) override;
  // Takes one chest if there is one (never below 0) and refreshes both labels.
  void TakeBox();
  // The wallet's chest count.
  int32_t GetNumberOfBoxes() const;

  // Sequence: tips the icon one degree per frame down to about -17 degrees
  // and back, pausing 2 s each time it is back past level; level while
  // there is no chest.
  platform::Sequence Shaking();

 private:
  void showCount();
};
