// OutOfCashPanel: what a player short of cash is offered instead of a
// silent refusal. Opened when a press of spin is refused for lack of cash
// (no free spin pending), it says so and offers the ways on: a smaller
// stake the cash covers (when the ladder has one), another machine (the
// richest open one whose lowest stake the cash covers), the rewarded video (with
// its cooldown), the shop, the lottery (when the player holds a ticket) and
// the free gift (with its countdown). Each way closes the panel.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

class PlayerScript;
class MachineScript;
class VideoAd;
class FreeGift;
class PopUp_Script;

class OutOfCashPanel : public platform::ComponentOf<OutOfCashPanel> {
 public:
  PlayerScript* player = nullptr;
  VideoAd* adverts = nullptr;
  FreeGift* gift = nullptr;
  PopUp_Script* pop = nullptr;  // on the panel's card
  std::function<void(int32_t screen)> openScreen;
  int32_t shopScreen = 8, lotteryScreen = 4;

  // The machines "play another machine" may offer, with the level that opens each.
  struct Other {
    MachineScript* machine = nullptr;
    uint32_t unlockLevel = 0;
    int32_t screen = 0;
    std::string title;  // as the player reads it
  };
  std::vector<Other> others;

  // The panel's object (this component's own) is the window; these are its parts.
  platform::UIText* title = nullptr;  // "OUT OF CASH", or "NOT ENOUGH FOR THIS STAKE" with some cash
  platform::UIText* message = nullptr;
  platform::UIButton* stakeButton = nullptr;
  platform::UIText* stakeLabel = nullptr;
  platform::UIButton* otherButton = nullptr;
  platform::UIText* otherLabel = nullptr;
  platform::UIButton* videoButton = nullptr;
  platform::UIText* videoLabel = nullptr;
  platform::UIButton* lotteryButton = nullptr;
  platform::UIText* lotteryLabel = nullptr;
  platform::UIButton* giftButton = nullptr;
  platform::UIText* giftLabel = nullptr;
  // The ways' buttons from the top; those shown close up under one another.
  std::vector<platform::UIRect*> rows;
  float firstRowY = 0, rowStep = 100;

  // Opens the panel for `machine`, whose stake the cash does not cover.
  void Open(MachineScript& machine);
  void Close();
  bool isOpen() const { return object().activeSelf(); }
  MachineScript* machine() const { return machine_; }

  // The ways on, bound to the panel's buttons.
  void LowerStake();
  // Opens the machine `otherChoice` names, its stake brought down to the cash.
  void PlayOtherMachine();
  // Index into `others` of the machine offered now, or -1: of the open
  // machines but this one, the one whose lowest stake is the largest the cash covers.
  int32_t otherChoice() const;
  void WatchVideo();
  void GoToShop();
  void GoToLottery();
  void CollectGift();

  // Keeps the countdowns and the offers up to date while open.
  void frameTick() override;

 private:
  void refresh();
  MachineScript* machine_ = nullptr;
  // What the labels show now; a frame that changes none of it writes nothing.
  struct Shown {
    uint64_t stake = 0, cash = 0, lower = 0, tickets = 0, gift = 0;
    int32_t other = -1;
    int64_t giftLeft = -1, videoLeft = -1;
    bool operator==(const Shown&) const = default;
  };
  Shown shown_;
  bool shownValid_ = false;
};
