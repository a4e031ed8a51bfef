// ChestToOpen: the chest on the chest screen. Holding the pointer on it for
// 1.5 s opens it: it swells while held, shows its open picture and three
// prizes drawn by weight from its table, takes one chest from the wallet and
// pays the cash and diamonds. The next press closes it again. Depends on the
// wallet and the chest counter (LootBoxes).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "bonus/nagrody.h"
#include "platform/component.h"
#include "platform/sequence.h"
#include "platform/ui.h"

class PlayerScript;
class LootBoxes;

class ChestToOpen : public platform::ComponentOf<ChestToOpen> {
 public:
  using Nagrody = ::Nagrody;  // a chest holds cash and diamonds, never chests
  using RodzajNagrody = ::RodzajNagrody;

  bool buttonPushed = false;
  bool chestIsOpen = false;
  platform::Picture OpenedChest, ClosedChest;
  std::vector<Nagrody> Nagroda;
  platform::Picture Diamonds, Cash;
  platform::SequenceHandle Co;  // the opening started by the last press
  int32_t chancePoints = 0;
  int32_t chanceWinNumber = 0;
  std::vector<platform::UIImage*> Prize;  // three slots, each with a label as its first child
  PlayerScript* playerscript = nullptr;
  LootBoxes* lootboxes = nullptr;
  platform::UIText* NumberOfBoxes = nullptr;
  // "Hold the chest to open it": hidden while the chest stands open (the
  // prizes shown then stand clear of it) and while `noChest` speaks in its place.
  platform::SceneObject* hint = nullptr;
  // Shown by a press with no chest in the wallet (where to get one), until
  // the screen is left or a chest is pressed.
  platform::SceneObject* noChest = nullptr;

  // Told the table index of each slot after an opening (-1: nothing won
  // there); the scene writes it to the spin log.
  std::function<void(const std::array<int32_t, 3>& slots)> onOpened;

  // Shows the chest count.
  void onActivate() override;
  // With a chest in the wallet: a closed chest starts opening, an open one closes.
  void pointerPressed() override;
  void pointerReleased() override;

 private:
  void OpenChest();
  platform::Sequence OpeningChest();
  platform::Sequence PushedChest();
  platform::UIImage* chestImage() const;
  void showHint();
};
