// ChestCounter: where the wallet hands the chests it is given (the shop's
// chests). The chest counter of the bonus games (LootBoxes, bonus/loot_boxes.h)
// is one; the wallet knows only this, so player/ includes nothing above it.
#pragma once

#include <cstdint>

class ChestCounter {
 public:
  // Adds chests to the wallet's count (`boxes`) and shows the new count.
  virtual void AddBoxes(int32_t howMany) = 0;

 protected:
  ~ChestCounter() = default;
};
